/*
 * Translates between Page values and their system names through one compile-time table. pageName
 * uses the enum value as an index and pageFromName searches the texts, so a new page needs its
 * entry at the same position as in the enum.
 */
#include "Page.h"

#include <array>
#include <utility>

namespace zavri {

namespace {

// Every page with its system name, in enum order.
constexpr std::array<std::pair<Page, const char *>, 24> kPageNames = {{
    {Page::VersionCheck, "VER"},
    {Page::Login, "UP_LOGON"},
    {Page::MemberMenu, "UP_MENU"},
    {Page::Registration, "UP_REG"},
    {Page::PasswordReset, "UP_PASSWORD"},
    {Page::SecondPassword, "UP_PHOTO"},
    {Page::Profile, "UP_UPDATE"},
    {Page::PasswordChange, "UP_MPASSWORD"},
    {Page::Verification, "UP_EMAIL"},
    {Page::Telephone, "UP_TEL"},
    {Page::Conversation, "UP_CHAT"},
    {Page::Room, "A_CHAT"},
    {Page::RoomDirectory, "A_LIST"},
    {Page::PersonLists, "U_LIST"},
    {Page::PersonListsU1, "U1_LIST"},
    {Page::PersonListsU2, "U2_LIST"},
    {Page::Conversations, "U3_LIST"},
    {Page::Friends, "U4_LIST"},
    {Page::BlockList, "U6_LIST"},
    {Page::RoomList, "CHAT_ROOM_LIST"},
    {Page::Starting, "INIT"},
    {Page::Default, "DEFAULT"},
    {Page::Exit, "EXIT"},
    {Page::Closed, "CLOSE"},
}};

// With too few entries the last pair would be zero-filled and hold VersionCheck, which stops the
// build here.
static_assert(kPageNames.back().first == Page::Closed, "one name per page, in enum order");

} // namespace

QString pageName(Page page)
{
    // The enum counts from 0 without gaps: Page::Room is 11, and entry 11 is "A_CHAT".
    return QString::fromLatin1(kPageNames[static_cast<std::size_t>(page)].second);
}

std::optional<Page> pageFromName(const QString &name)
{
    for (const auto &[page, text] : kPageNames) {
        // Exact and case-sensitive: "a_list" finds no page.
        if (name == QLatin1String(text))
            return page;
    }
    return std::nullopt;
}

} // namespace zavri
