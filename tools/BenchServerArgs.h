#pragma once
// The benchmark clients' first four arguments: HOST PORT USER PASSWORD of the test server.
#include "FtpSettings.h"

#include <QStringList>

namespace zvo {

inline TFtpSettings ServerSettingsFromArgs(const QStringList &Args)
{
    TFtpSettings settings;
    settings.Host = Args.at(1);
    settings.Port = Args.at(2).toInt();
    settings.User = Args.at(3);
    settings.Password = Args.at(4);
    return settings;
}

} // namespace zvo
