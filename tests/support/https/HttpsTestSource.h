#pragma once
// A source of the release tree that is this test's HTTPS server, its test authority trusted.
// For tests that link the net library.
#include "FileSystem.h"
#include "HttpsTestServer.h"
#include "SourceSettings.h"

namespace zvo::test {

inline TSourceSettings HttpsSourceOf(const THttpsTestServer &Server)
{
    TSourceSettings source;
    source.Kind = TSourceKind::Https;
    source.Https.BaseUrl = Server.BaseUrl("/");
    source.Https.CaFile = WindowsPath(THttpsTestServer::CaFile());
    return source;
}

} // namespace zvo::test
