// The one way between screens: which screens the game has, the play module
// numbers, and each screen's buttons asking the registry for the screen of
// their destination, stopped at the boundary.
#include "app/screen_registry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/global_var.hpp"
#include "support/game_harness.hpp"
#include "support/screen_requests.hpp"

namespace {

using kavrolin::ScreenId;
using kavrolin::test::GameHarness;
using kavrolin::test::ScreenRequests;

// One row of the check below: a screen, the name screenName must give for it, and what
// isScreenBuilt must answer.
struct BuiltCase {
  ScreenId id;
  const char* name;
  bool built;
};

// The loop below walks this table and not the enum, so a screen without a row here goes unchecked
// by it. A screen added to the game needs its row added by hand.
constexpr BuiltCase kBuiltCases[] = {
    {ScreenId::Splash, "SceneSplash", true},
    {ScreenId::Loading, "SceneLoading", true},
    {ScreenId::Menu, "SceneMenu", true},
    {ScreenId::PilihBermain, "ScenePilihBermain", true},
    {ScreenId::PilihBelajar, "ScenePilihBelajar", true},
    {ScreenId::Setting, "SceneSetting", true},
    {ScreenId::Rapor, "SceneRapor", true},
    {ScreenId::Exit, "SceneExit", true},
    {ScreenId::Bye, "SceneBye", true},
    {ScreenId::Result, "SceneResult", true},
    {ScreenId::Bermain01, "SceneBermain01", true},
    {ScreenId::Bermain02, "SceneBermain02", true},
    {ScreenId::Bermain03, "SceneBermain03", true},
    {ScreenId::Bermain04, "SceneBermain04", true},
    {ScreenId::BelajarMobil, "SceneBelajarMobil", true},
    {ScreenId::BelajarMotor, "SceneBelajarMotor", true},
    {ScreenId::More, "SceneMore", true},
    {ScreenId::TokoTirvo, "SceneTokoTirvo", true},
};

TEST(ScreenRegistryTest, EveryScreenHasItsClassNameAndTheBuiltOnesAreKnown) {
  // Names and built flags are only looked up and no screen is made, so the texture packs can stay
  // unloaded.
  GameHarness harness({.loadPacks = false});
  for (const BuiltCase& c : kBuiltCases) {
    SCOPED_TRACE(c.name);
    // Compares the characters and not the two pointers, which may differ for equal names.
    EXPECT_STREQ(kavrolin::screenName(c.id), c.name);
    EXPECT_EQ(kavrolin::isScreenBuilt(c.id), c.built);
  }
}

// A game whose table lacks a screen, whichever screens the real game has by now.
pw::RefPtr<pw::Scene> makeBareScene() { return pw::Scene::create(); }
// Menu is the single entry, so asking for any other screen takes the path of a missing one, and
// the entry's maker needs no pictures.
constexpr kavrolin::ScreenMaker kOnlyTheMenu[] = {{ScreenId::Menu, &makeBareScene}};

TEST(ScreenRegistryTest, AScreenNotBuiltGivesNoSceneAndOneLogLine) {
  GameHarness harness({.loadPacks = false});
  // Takes the place of the table makeScreen and isScreenBuilt look in, so Bermain03 is missing
  // from here on however complete the real game is.
  kavrolin::installScreens(kOnlyTheMenu);
  EXPECT_FALSE(kavrolin::makeScreen(ScreenId::Bermain03));
  // The count is exact: the single call above must log once, and the call for Menu below comes
  // after the count.
  EXPECT_EQ(harness.countLog("SceneBermain03 is not in the game yet"), 1u);
  EXPECT_TRUE(kavrolin::makeScreen(ScreenId::Menu));
}

TEST(ScreenRegistryTest, TestsReplaceTheRegistryButNotWhatIsBuilt) {
  GameHarness harness({.loadPacks = false});
  kavrolin::installScreens(kOnlyTheMenu);
  {
    ScreenRequests requests;
    pw::RefPtr<pw::Scene> scene = kavrolin::makeScreen(ScreenId::Bermain03);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getChildByTag(1)->getName(), "SceneBermain03");
    EXPECT_EQ(requests.asked, std::vector<ScreenId>{ScreenId::Bermain03});
    EXPECT_FALSE(kavrolin::isScreenBuilt(ScreenId::Bermain03));
  }
  // With requests gone the installed table answers again, and it has no Bermain03, so the result
  // is empty. A replacement that outlived its block would give a scene here.
  EXPECT_FALSE(kavrolin::makeScreen(ScreenId::Bermain03));
}

// Modules 1 to 4 map to Bermain01 to Bermain04. The rows for 0 and 5 test the numbers just outside
// that range and -1 a negative one; each must give nullopt and not a neighbouring screen.
TEST(ScreenRegistryTest, PlayModuleNumbersNameTheFourPlayScreens) {
  const struct {
    int module;
    std::optional<ScreenId> screen;
  } cases[] = {{0, std::nullopt},        {1, ScreenId::Bermain01}, {2, ScreenId::Bermain02},
               {3, ScreenId::Bermain03}, {4, ScreenId::Bermain04}, {5, std::nullopt},
               {-1, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(kavrolin::screenForPlayModule(c.module), c.screen);
  }
}

// A press on each screen's way out asks the registry for its destination's
// screen once, and the stand-in it gets back runs.
struct WayOutCase {
  // Becomes the last part of the test's name, so googletest needs it unique among the rows and
  // made of letters, digits and underscores only.
  const char* label;
  ScreenId from;
  int resultsGame;  // the result screen's hand-over
  const char* button;
  // Seconds of game time between the screen starting to run and the press.
  double waitBefore;
  // Seconds of game time from the press until the requests are read. It has to cover whatever the
  // screen plays before it leaves, which is why it differs from row to row, from 0.5 to 2.0.
  double waitAfter;
  // The whole list of requests expected, in order, so a press that asks twice fails as surely as
  // one that asks for the wrong screen.
  std::vector<ScreenId> asked;
};

class ScreenWayOutTest : public testing::TestWithParam<WayOutCase> {};

TEST_P(ScreenWayOutTest, AsksTheRegistryForItsDestination) {
  const WayOutCase& c = GetParam();
  GameHarness harness;
  // The button is found by the name of its picture frame, so without the packs the test is skipped
  // and not counted as failed.
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  // Set before the screen is made, so that the result screen finds its hand-over in place. The
  // number decides where its play-again button leads: 3 gives Bermain03, for example. Rows that
  // start from other screens pass 0.
  GlobalVar::resultsGame = c.resultsGame;
  GlobalVar::resultsScore = 0;
  GlobalVar::resultsStar = 0;
  harness.runScene(kavrolin::makeScreen(c.from));
  ScreenRequests requests;
  harness.stepSeconds(c.waitBefore);
  pw::Node* button = harness.findByFrameName(c.button);
  // Stops the test here when the button is not found, since the tap below needs a node.
  ASSERT_NE(button, nullptr);
  harness.tapNode(button);
  harness.stepSeconds(c.waitAfter);
  EXPECT_EQ(requests.asked, c.asked);
  // Guards back(), which may not be called on an empty vector. A row with an empty list would then
  // check only that nothing was asked for.
  if (!c.asked.empty()) {
    ASSERT_NE(harness.getScreen(), nullptr);
    EXPECT_EQ(harness.getScreen()->getName(), kavrolin::screenName(c.asked.back()));
  }
}

// Each row runs as a test of its own with a fresh harness, named after its label, as in
// Screens/ScreenWayOutTest.AsksTheRegistryForItsDestination/MenuBermain, so a single way out can
// be run by a filter.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenWayOutTest,
    testing::Values(
        WayOutCase{
            "MenuBermain", ScreenId::Menu, 0, "ButtonBermain1.png", 2.0, 1.5, {ScreenId::PilihBermain}},
        WayOutCase{"MenuSetting", ScreenId::Menu, 0, "ButtonSetting1.png", 2.0, 1.5, {ScreenId::Setting}},
        WayOutCase{
            "MenuBelajar", ScreenId::Menu, 0, "ButtonBelajar1.png", 2.0, 1.5, {ScreenId::PilihBelajar}},
        WayOutCase{"PilihBelajarKembali",
                   ScreenId::PilihBelajar,
                   0,
                   "ButtonKembali1.png",
                   1.5,
                   1.5,
                   {ScreenId::Menu}},
        WayOutCase{"PilihBelajarMobil",
                   ScreenId::PilihBelajar,
                   0,
                   "ButtonBelajarMobil1.png",
                   1.5,
                   1.5,
                   {ScreenId::BelajarMobil}},
        WayOutCase{
            "MobilBack", ScreenId::BelajarMobil, 0, "ButtonKembali1.png", 0.5, 1.7, {ScreenId::PilihBelajar}},
        WayOutCase{"PilihBelajarMotor",
                   ScreenId::PilihBelajar,
                   0,
                   "ButtonBelajarMotor1.png",
                   1.5,
                   1.5,
                   {ScreenId::BelajarMotor}},
        WayOutCase{
            "MotorBack", ScreenId::BelajarMotor, 0, "ButtonKembali1.png", 1.0, 1.1, {ScreenId::PilihBelajar}},
        WayOutCase{
            "PilihKembali", ScreenId::PilihBermain, 0, "ButtonKembali1.png", 1.5, 2.0, {ScreenId::Menu}},
        WayOutCase{
            "PilihKotak", ScreenId::PilihBermain, 0, "ButtonKotak1.png", 1.5, 2.0, {ScreenId::Bermain01}},
        WayOutCase{"PilihTebakGambar",
                   ScreenId::PilihBermain,
                   0,
                   "ButtonTebakGambar1.png",
                   1.5,
                   2.0,
                   {ScreenId::Bermain02}},
        WayOutCase{"PilihBerkendara",
                   ScreenId::PilihBermain,
                   0,
                   "ButtonBerkendara1.png",
                   1.5,
                   2.0,
                   {ScreenId::Bermain03}},
        WayOutCase{"PilihKavrolin",
                   ScreenId::PilihBermain,
                   0,
                   "ButtonKavrolin1.png",
                   1.5,
                   2.0,
                   {ScreenId::Bermain04}},
        WayOutCase{"SettingClose", ScreenId::Setting, 0, "ButtonClose1.png", 1.5, 1.5, {ScreenId::Menu}},
        WayOutCase{"SettingReport", ScreenId::Setting, 0, "ButtonRapor1.png", 1.5, 1.5, {ScreenId::Rapor}},
        WayOutCase{"RaporKembali", ScreenId::Rapor, 0, "ButtonKembali1.png", 1.5, 1.5, {ScreenId::Menu}},
        WayOutCase{"ExitClose", ScreenId::Exit, 0, "ButtonClose1.png", 1.5, 0.5, {ScreenId::Menu}},
        WayOutCase{"ExitLater", ScreenId::Exit, 0, "ButtonNantiSaja1.png", 1.5, 0.5, {ScreenId::Bye}},
        WayOutCase{"ResultMenu", ScreenId::Result, 1, "ButtonMenu1.png", 1.0, 0.5, {ScreenId::Menu}},
        WayOutCase{
            "ResultAgain", ScreenId::Result, 1, "ButtonPlayAgain1.png", 1.0, 0.5, {ScreenId::Bermain01}},
        WayOutCase{"ResultAgainMemory",
                   ScreenId::Result,
                   2,
                   "ButtonPlayAgain1.png",
                   1.0,
                   0.5,
                   {ScreenId::Bermain02}},
        WayOutCase{
            "ResultAgainRide", ScreenId::Result, 3, "ButtonPlayAgain1.png", 1.0, 0.5, {ScreenId::Bermain03}},
        WayOutCase{
            "ResultAgainBus", ScreenId::Result, 4, "ButtonPlayAgain1.png", 1.0, 0.5, {ScreenId::Bermain04}},
        WayOutCase{
            "SortingBack", ScreenId::Bermain01, 0, "ButtonKembali1.png", 3.0, 2.0, {ScreenId::PilihBermain}},
        WayOutCase{
            "MemoryBack", ScreenId::Bermain02, 0, "ButtonKembali1.png", 2.0, 0.5, {ScreenId::PilihBermain}},
        WayOutCase{
            "RideBack", ScreenId::Bermain03, 0, "ButtonKembali1.png", 2.0, 0.5, {ScreenId::PilihBermain}},
        WayOutCase{
            "BusBack", ScreenId::Bermain04, 0, "ButtonKembali1.png", 2.0, 0.5, {ScreenId::PilihBermain}}),
    [](const testing::TestParamInfo<WayOutCase>& p) { return std::string(p.param.label); });

}  // namespace
