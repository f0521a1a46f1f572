/*
 * Turns the root node of the menu's data into a MenuContent, checking the values as it reads them.
 * ReadMenuContent goes section by section, leaves the lists of choices to Choices and the
 * addresses to Link, and ends each section with OnlyKnownKeys. A new key therefore has to be read
 * above that call.
 */
#include "content/MenuData.h"

#include "kit/data/DataFile.h"

namespace citydrive::content {

using kit::data::DataNode;

namespace {

// The paint's key differs by list ("flag" for countries, "color" for avatars), so the caller names
// it.
std::vector<ProfileChoice> Choices(const DataNode& node, const char* key, const char* paint) {
    std::vector<ProfileChoice> choices;
    for (const DataNode& item : node.Objects(key, 1)) {
        ProfileChoice c{item.String("name"), item.Color(paint)};
        if (c.name.empty())
            item.Fail("name", "expected a name");
        item.OnlyKnownKeys();
        choices.push_back(std::move(c));
    }
    return choices;
}

// Links leave the game for the browser: only plain web addresses.
std::string Link(const DataNode& node, const char* key) {
    std::string link = node.String(key);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. It is case-sensitive.
    const bool web = link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
    if (!web || link.find_first_of(" \t\r\n\"'`<>") != std::string::npos)
        node.Fail(key,
                  "expected an http:// or https:// address without blanks or quotes, found \"" +
                      link + "\"");
    return link;
}

}  // namespace

MenuContent ReadMenuContent(const DataNode& root) {
    MenuContent m;
    const DataNode profile = root.Object("profile");
    m.minAge = profile.Int("minAge", 1, 150);
    m.maxAge = profile.Int("maxAge", 1, 150);
    // Equal ages pass and leave a single allowed age.
    if (m.maxAge < m.minAge)
        profile.Fail("maxAge", "expected at least minAge (" + std::to_string(m.minAge) + ")");
    m.nameLimit = profile.Int("nameLimit", 1, 64);
    m.countries = Choices(profile, "countries", "flag");
    m.avatars = Choices(profile, "avatars", "color");
    profile.OnlyKnownKeys();

    const DataNode daily = root.Object("dailyRewards");
    for (float coins : daily.Floats("coins", 1, 31, 1.0, 1000000.0)) {
        // The list is read as floats: 250.5 becomes 250 and is refused, while whole numbers up to
        // the limit of 1000000 survive the round trip exactly.
        if (coins != float(int(coins)))
            daily.Fail("coins", "expected whole numbers of coins");
        m.dailyCoins.push_back(int(coins));
    }
    m.hoursBetweenClaims = daily.Int("hoursBetweenClaims", 1, 24 * 7);
    m.hoursStreakKept = daily.Int("hoursStreakKept", 1, 24 * 30);
    // A streak kept for less than the wait would run out before the next claim opened.
    if (m.hoursStreakKept < m.hoursBetweenClaims)
        daily.Fail("hoursStreakKept", "expected at least hoursBetweenClaims (" +
                                          std::to_string(m.hoursBetweenClaims) + ")");
    daily.OnlyKnownKeys();

    const DataNode store = root.Object("store");
    for (const DataNode& offer : store.Objects("offers", 1)) {
        m.offers.push_back(
            StoreOffer{offer.Int("videos", 1, 1000), offer.Int("coins", 1, 1000000)});
        offer.OnlyKnownKeys();
    }
    store.OnlyKnownKeys();

    const DataNode links = root.Object("links");
    m.rateUsLink = Link(links, "rateUs");
    m.moreGamesLink = Link(links, "moreGames");
    links.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return m;
}

}  // namespace citydrive::content
