// The install list. Whatever the file holds, reading it throws nothing; a file with a NUL byte
// is refused; a list that is taken has one record per section, in the order and with the
// texts the profile reader sees, and sizes that are finite and rounded to 1/1000 MB.
//
// Input: the file's bytes.
#include "FamilyFormats.h"
#include "FuzzSupport.h"
#include "IniFile.h"
#include "InstallListReader.h"

#include <cmath>

using namespace zvo;
using namespace zvo::fuzz;

namespace {

void checkRecord(const TInstallRecord &r, const TIniFile &ini, const QString &section)
{
    const struct {
        const char *key;
        const QString &value;
    } texts[] = {{"Category", r.Category},
                 {"NodePath", r.NodePath},
                 {"ZipName", r.ZipName},
                 {"ServerPath", r.ServerPath},
                 {"DestPath", r.DestPath}};
    for (const auto &t : texts) {
        const QString expected = ini.ReadString(section, t.key, QString());
        FUZZ_CHECK(t.value == expected, "[" + Shown(section) + "] " + t.key + " is "
                                            + Shown(t.value) + ", the file says "
                                            + Shown(expected));
    }
    FUZZ_CHECK(std::isfinite(r.SizeMB), "[" + Shown(section) + "] SizeMB is not finite");
    const double thousandths = r.SizeMB * 1000;
    FUZZ_CHECK(std::fabs(thousandths - std::nearbyint(thousandths))
                   <= 1e-6 * std::max(1.0, std::fabs(thousandths)),
               "[" + Shown(section)
                   + "] SizeMB not rounded: " + QString::number(r.SizeMB, 'g', 17));
    FUZZ_CHECK(r.Updated.isValid(), "[" + Shown(section) + "] Updated is no date");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool formats = (InitFamilyFormats(), true);
    (void)formats;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString winPath = WriteDriveFile("InstallList.ini", bytes);

    TInstallTable table;
    QString error;
    bool ok = false;
    try {
        ok = ReadInstallList(winPath, table, error);
    } catch (const std::exception &e) {
        Fail("ReadInstallList throws nothing", __FILE__, __LINE__, QString::fromUtf8(e.what()));
    }
    if (!ok) {
        FUZZ_CHECK(error.startsWith("Error reading "),
                   "refused without its message: " + Shown(error));
        return 0;
    }
    FUZZ_CHECK(!bytes.contains('\0'), "a file with a NUL byte was taken as text");
    const TIniFile ini(winPath);
    const QStringList sections = ini.ReadSections();
    FUZZ_CHECK(table.RecordCount() == sections.size(),
               QString("%1 records for the %2 sections the profile reader sees")
                   .arg(table.RecordCount())
                   .arg(sections.size()));
    for (int i = 0; i < sections.size(); ++i)
        checkRecord(table.Record(i), ini, sections.at(i));
    return 0;
}
