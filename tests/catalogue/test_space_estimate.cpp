// The status panel's estimate: megabytes by thousands, drive bytes by 1024000000 with the
// fraction dropped, the fixed number format, and the drive taken from the root folder's text.
#include "SpaceEstimate.h"

#include "Drives.h"
#include "FamilyFormats.h"
#include "FormatSettings.h"
#include "TempDrive.h"

#include <QDir>
#include <QStorageInfo>
#include <gtest/gtest.h>

using namespace zvo;

namespace {

QString Estimate(const char *size, const char *free, const char *total)
{
    return QStringLiteral("Estimated: %1 GB     Free: %2 GB     Total: %3 GB").arg(size, free, total);
}

// The program's start-up over a user whose regional settings write a decimal comma.
class SpaceEstimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings() = TFormatSettings::Create("de-DE");
        InitFamilyFormats();
    }
    void TearDown() override { InitFamilyFormats(); }
};

} // namespace

TEST_F(SpaceEstimateTest, FiguresAreThousandsOfMegabytesAndWholeDriveUnits)
{
    const struct {
        double sizeMB;
        qint64 free, total;
        QString text;
    } cases[] = {
        {1234.5, 5000000000, 10240000000, Estimate("1.235", "4.00", "10.00")}, // half away from zero
        {0, 0, 0, Estimate("0.000", "0.00", "0.00")},
        {12.5, 2047999999, 2048000000, Estimate("0.013", "1.00", "2.00")},     // fraction dropped
        {123456.789, 1023999999, 4096000000000, Estimate("123.457", "0.00", "4000.00")},
        {1.0005, -1, -1, Estimate("0.001", "0.00", "0.00")},                   // not measurable
        {2500, 1073741824, 1073741824, Estimate("2.500", "1.00", "1.00")},     // not 1 GiB units
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sizeMB);
        EXPECT_EQ(SpaceEstimateText(c.sizeMB, c.free, c.total), c.text);
    }
}

TEST_F(SpaceEstimateTest, WithoutADriveTheEstimateIsUndetermined)
{
    test::TempDrive drive;
    for (const char *dir : {"ZVOV12\\", "\\ZVOV12\\", "", "   ", ".\\ZVOV12"}) {
        SCOPED_TRACE(dir);
        EXPECT_EQ(SpaceEstimate(dir, 1234.5), "Estimated: Undetermined");
    }
}

TEST_F(SpaceEstimateTest, AMappedDriveShowsTheSpaceOfItsFolderAndOthersShowNone)
{
    test::TempDrive drive;
    TDriveTable::Instance().SetDrive('Q', drive.Host("no such folder"));
    const QStorageInfo storage(drive.HostRoot());
    const auto wholeGB = [](qint64 bytes) {
        return FormatFloat("####0.00", double(bytes / EstimateGBBytes));
    };
    const QString measured = QStringLiteral("Estimated: 0.013 GB     Free: %1 GB     Total: %2 GB")
                                 .arg(wholeGB(storage.bytesAvailable()), wholeGB(storage.bytesTotal()));
    // The drive letter is taken without regard to case, and blanks around the text are trimmed.
    EXPECT_EQ(SpaceEstimate("C:\\ZVOV12\\", 12.5), measured);
    EXPECT_EQ(SpaceEstimate("  c:\\ZVOV12\\  ", 12.5), measured);
    EXPECT_EQ(SpaceEstimate("C:ZVOV12", 12.5), measured);
    const QString none = Estimate("0.013", "0.00", "0.00");
    EXPECT_EQ(SpaceEstimate("Q:\\ZVOV12\\", 12.5), none); // mapped, but its folder is missing
    EXPECT_EQ(SpaceEstimate("M:\\ZVOV12\\", 12.5), none); // not mapped
    EXPECT_EQ(SpaceEstimate("\\\\server\\share\\ZVOV12\\", 12.5), none);
}
