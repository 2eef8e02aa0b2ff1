#pragma once
// The wizard's pages by name, in the order Next goes through them.
namespace zvo {

enum class TWizardPage { Welcome, Backup, Delivery, Components, Catalogs, Confirm, GoodNight };

constexpr int WizardPageCount = 7;

inline TWizardPage NextPage(TWizardPage page)
{
    return page == TWizardPage::GoodNight ? page : TWizardPage(int(page) + 1);
}

inline TWizardPage PreviousPage(TWizardPage page)
{
    return page == TWizardPage::Welcome ? page : TWizardPage(int(page) - 1);
}

} // namespace zvo
