// ZVOMakeInstallList: writes a download server's install list from the maker's record
// description and the files on the server, with checksums, and signs it.
#include "InstallListMaker.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace zvo;

namespace {

// Writes the message to stderr after the program's name and hands back the exit code, so a caller
// can end with `return Fail(...)`: 2 for a wrong command line, 1 when making the list fails.
int Fail(const QString &message, int code)
{
    QTextStream(stderr) << "ZVOMakeInstallList: " << message << '\n';
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZVOMakeInstallList"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes <root>/ZVODL/InstallList.ini from a record description and the files under "
        "the server root, with the packages' SHA-256, a SHA256SUMS file in every catalog "
        "folder and, with --key, the signature InstallList.ini.sig."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"),
                                  QStringLiteral("The server root folder."),
                                  QStringLiteral("folder"));
    const QCommandLineOption records(
        QStringLiteral("records"),
        QStringLiteral("The record description (INI, Windows-1252 or UTF-8 with its mark)."),
        QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"),
                                 QStringLiteral("Sign the list with this Ed25519 private key."),
                                 QStringLiteral("private.pem"));
    const QCommandLineOption printKey(
        QStringLiteral("print-public-key"),
        QStringLiteral("Print the key's public key as hex (for ZVO_LIST_PUBLIC_KEY) and stop."),
        QStringLiteral("pem"));
    parser.addOptions({root, records, key, printKey});
    // Handles --help itself and ends the program on an unknown option, before any of the checks
    // below run.
    parser.process(app);
    // Every input is given by an option, so a bare argument is refused with exit code 2.
    if (!parser.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument ") + parser.positionalArguments().first(), 2);

    try {
        // Tested before --root and --records are required, so the public key can be printed
        // without a server root or a record description.
        if (parser.isSet(printKey)) {
            QTextStream(stdout) << PublicKeyHex(parser.value(printKey)) << '\n';
            return 0;
        }
        if (!parser.isSet(root) || !parser.isSet(records))
            return Fail(QStringLiteral("--root and --records are needed (see --help)"), 2);
        // When --key is not given, its value is an empty string. The summary below reports "not
        // signed" whenever the made list carries no signature.
        const TMadeList made =
            MakeInstallList({parser.value(root), parser.value(records), parser.value(key)});
        // Runs only after making has succeeded, because an exception from MakeInstallList skips
        // this line and nothing is published.
        PublishInstallList(made);
        QTextStream(stdout) << "Wrote " << made.ListHost << " (" << made.RecordCount
                            << " records, " << made.Lists.size() << " checksum lists"
                            << (made.Signature.isEmpty() ? ", not signed" : ", signed")
                            << ")\n";
        return 0;
    } catch (const EMakerError &e) {
        return Fail(e.Message(), 1);
    } catch (const std::exception &e) {
        return Fail(ErrorMessage(e), 1);
    }
}
