// The bridge's host calls as the recording host sees them, and the host-call
// convention itself: signatures, missing methods, exceptions.

#include <gtest/gtest.h>

#include <memory>

#include "bridge_cases.hpp"
#include "engine/core/director.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "log_capture.hpp"
#include "platform/host_call.hpp"
#include "platform/host_setup.hpp"
#include "platform/recording_host.hpp"
#include "services/global_var.hpp"

namespace kavrolin::test {
namespace {

// Runs the game's bridge functions against a RecordingHost and compares the recorded class,
// method, signature and arguments with what is expected. The fixture installs the host as the
// global transport and removes it afterwards, because the transport and the Director outlive a
// single test. Answers are set on the host first, then the bridge function is called, then the
// calls and the captured error lines are read. Failures follow one pattern: the caller gets a
// neutral value such as false, 0 or an empty string, and an error line is logged.
class RecordingBridge : public testing::Test {
 protected:
  void SetUp() override {
    host = std::make_shared<RecordingHost>();
    setHostTransport(host);
  }
  void TearDown() override {
    setHostTransport(nullptr);
    pw::Director::resetInstance();
  }

  std::shared_ptr<RecordingHost> host;
  // Built before SetUp and destroyed after TearDown, so lines logged during either are captured as
  // well.
  LogCapture log;
};

TEST_F(RecordingBridge, EveryOperationMakesItsOneHostCall) {
  useRecordingUrlOpener();
  for (const BridgeCase& c : bridgeCases()) {
    SCOPED_TRACE(c.name);
    // The host is shared by the whole table. Without this, the check for exactly one call would
    // also count the calls of earlier cases.
    host->clearCalls();
    // An empty class path marks an operation that must not reach the host, so there is no method
    // to set an answer for.
    if (!c.classPath.empty()) {
      host->setAnswer(c.classPath, c.method, c.answer);
    }
    const HostValue result = c.call();
    EXPECT_EQ(result, c.answer) << describeValue(result);
    const std::vector<std::string> opened = takeOpenedUrls(c.opens.empty() ? 0 : 1);
    if (c.opens.empty()) {
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.opens});
    }
    const std::vector<RecordingHost::Record> calls = host->getCalls();
    if (c.classPath.empty()) {
      EXPECT_TRUE(calls.empty());
      // With no call recorded there is no calls[0] to compare, so the case ends here.
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, c.classPath);
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_EQ(calls[0].signature, c.signature);
    std::vector<std::string> args;
    // Arguments are variants of several types. Turning them into text lets one list of strings in
    // the table describe any mix of them.
    for (const HostArg& arg : calls[0].args) {
      args.push_back(describeArg(arg));
    }
    EXPECT_EQ(args, c.args);
  }
  EXPECT_TRUE(log.takeErrors().empty());
}

TEST(HostSignature, BuiltFromArgumentAndResultTypes) {
  struct Case {
    HostArgs args;
    HostResultType result;
    const char* expected;
  };
  // The expected strings are JNI method descriptors: argument types in order inside the
  // parentheses, then the result type. For example, 3, "t", "m" with a Void result gives I, two
  // String entries and a final V. Java looks methods up by this exact text, so a wrong letter
  // means the method is not found.
  const Case cases[] = {
      {{}, HostResultType::Void, "()V"},
      {{}, HostResultType::Bool, "()Z"},
      {{}, HostResultType::Int, "()I"},
      {{}, HostResultType::Float, "()F"},
      {{}, HostResultType::String, "()Ljava/lang/String;"},
      {{std::string("a"), 1}, HostResultType::Void, "(Ljava/lang/String;I)V"},
      {{3, std::string("t"), std::string("m")},
       HostResultType::Void,
       "(ILjava/lang/String;Ljava/lang/String;)V"},
      {{true}, HostResultType::Void, "(Z)V"},
      {{std::string("u")}, HostResultType::String, "(Ljava/lang/String;)Ljava/lang/String;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buildHostSignature(c.args, c.result), c.expected);
  }
}

TEST_F(RecordingBridge, MissingClassGivesOneErrorLineAndTheNeutralResult) {
  host->setMissing("com/tirvostudio/wrapper/CreativeWrapper");
  // The answer is true on purpose. jniIsTablet must still return false below, which shows that a
  // missing class takes precedence over an answer set for it.
  host->setAnswer("com/tirvostudio/wrapper/CreativeWrapper", "isTablet", true);
  struct Case {
    const char* what;
    std::function<HostValue()> call;
    HostValue neutral;
    const char* line;
  };
  const Case cases[] = {
      {"jniHasInternet", [] { return HostValue{GlobalVar::jniHasInternet()}; }, false,
       "hasInternetAccess ()Z"},
      {"jniIsTablet", [] { return HostValue{GlobalVar::jniIsTablet()}; }, false, "isTablet ()Z"},
      {"jniGetPackageName", [] { return HostValue{GlobalVar::jniGetPackageName()}; }, std::string(),
       "getPackageName ()Ljava/lang/String;"},
      {"int",
       [] { return HostValue{hostCallInt("com/tirvostudio/wrapper/CreativeWrapper", "getVersionSDK")}; }, 0,
       "getVersionSDK ()I"},
      {"float",
       [] {
         return HostValue{hostCallFloat("com/tirvostudio/wrapper/CreativeWrapper", "getAvailableMemory")};
       },
       0.0f, "getAvailableMemory ()F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.neutral);
    // Taking the errors also empties the list, so the count of one belongs to this case alone.
    const std::vector<std::string> errors = log.takeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(std::string("com/tirvostudio/wrapper/CreativeWrapper.") + c.line),
              std::string::npos)
        << errors[0];
  }
  // Calls to a missing class are not recorded as calls, although each of the five left an error
  // line.
  EXPECT_EQ(host->getCallCount(), 0u);
}

TEST_F(RecordingBridge, MissingMethodAndThrowingMethodGiveTheNeutralResult) {
  host->setMissing("com/tirvostudio/wrapper/CreativeWrapper", "getUUID");
  host->setThrowing("com/tirvostudio/wrapper/CreativeWrapper", "getCountry");
  // The throwing method has an answer too, so the empty result below proves that the exception
  // discards it.
  host->setAnswer("com/tirvostudio/wrapper/CreativeWrapper", "getCountry", std::string("ID"));
  EXPECT_EQ(GlobalVar::jniGetUUID(), "");
  EXPECT_EQ(GlobalVar::jniGetCountry(), "");
  const std::vector<std::string> errors = log.takeErrors();
  // The lines stand in call order: getUUID, which is missing, comes first, then getCountry, whose
  // line also says that it threw.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("CreativeWrapper.getUUID ()Ljava/lang/String;"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("CreativeWrapper.getCountry ()Ljava/lang/String;"), std::string::npos)
      << errors[1];
  EXPECT_NE(errors[1].find("threw"), std::string::npos) << errors[1];
}

TEST_F(RecordingBridge, ScreenshotNamesThatCouldLeaveTheWritableFolderAreRefused) {
  // The refused names are the empty one, the two dot entries and those containing a slash. A
  // refusal happens before the host is reached, hence the count of zero after the loop.
  for (const char* name : {"", ".", "..", "../store.db", "a/b.png", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    GlobalVar::jniCopyScreenshot(name);
  }
  EXPECT_EQ(host->getCallCount(), 0u);
  GlobalVar::jniCopyScreenshot("..rapor.png");  // dots inside a plain name are fine
  EXPECT_EQ(host->getCallCount(), 1u);
}

TEST_F(RecordingBridge, ExitEndsTheSoundPlayerAndTheMainLoopWithoutAHostCall) {
  auto player = std::make_unique<pw::RecordingAudioPlayer>();
  // Ownership moves to the engine on the next line. This plain pointer stays usable until another
  // player is set, so it must not be read after the setAudioPlayer(nullptr) further down.
  const pw::RecordingAudioPlayer* recorded = player.get();
  pw::setAudioPlayer(std::move(player));
  ASSERT_FALSE(pw::Director::getInstance()->isEnding());
  GlobalVar::jniExitApp();
  // An ASSERT rather than an EXPECT, because back() on an empty vector is undefined.
  ASSERT_FALSE(recorded->getCalls().empty());
  EXPECT_EQ(recorded->getCalls().back().method, "end");
  EXPECT_TRUE(pw::Director::getInstance()->isEnding());
  EXPECT_EQ(host->getCallCount(), 0u);
  pw::setAudioPlayer(nullptr);
  pw::Director::resetInstance();
}

TEST(HostSetup, DesktopHostJudgesTabletsByTheDirectorsFrame) {
  // Both the environment variable and any transport are cleared first: the answer has to come from
  // the frame size, and the desktop host is installed just when no transport is set.
  unsetenv("KAVROLIN_TABLET");
  setHostTransport(nullptr);
  useDesktopHostUnlessSet();
  struct Case {
    float width, height;
    bool tablet;
  };
  // Shape decides here, not size. 1024x768 and 2048x1536 are both 4:3 and count as tablets, while
  // 1366x768 has the height of the first but a ratio of about 1.78, as 1920x1080 has, and does
  // not.
  const Case cases[] = {{1920, 1080, false}, {1024, 768, true}, {2048, 1536, true}, {1366, 768, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    pw::Director::getInstance()->setFrameSize(c.width, c.height);
    EXPECT_EQ(GlobalVar::jniIsTablet(), c.tablet);
  }
  // An existing transport (the phone's, set by JNI_OnLoad) is kept.
  auto recording = std::make_shared<RecordingHost>();
  setHostTransport(recording);
  useDesktopHostUnlessSet();
  EXPECT_EQ(getHostTransport(), recording);
  setHostTransport(nullptr);
  pw::Director::resetInstance();
}

TEST(HostCall, WithoutTransportEveryCallIsMissing) {
  LogCapture log;
  setHostTransport(nullptr);
  EXPECT_FALSE(GlobalVar::jniIsTablet());
  EXPECT_EQ(log.takeErrors().size(), 1u);
}

TEST_F(RecordingBridge, QueuedAnswersComeBeforeTheFixedOne) {
  // The fixed answer is set before the queued ones and still comes last: the queue gives 1, then
  // 2, and once it is empty the 5 is returned.
  host->setAnswer("c/K", "m", 5);
  host->queueAnswer("c/K", "m", 1);
  host->queueAnswer("c/K", "m", 2);
  EXPECT_EQ(hostCallInt("c/K", "m"), 1);
  EXPECT_EQ(hostCallInt("c/K", "m"), 2);
  EXPECT_EQ(hostCallInt("c/K", "m"), 5);
}

TEST_F(RecordingBridge, AnswerOfTheWrongTypeIsNeutralAndLogged) {
  // The call asks for a bool and the host holds text. The text is not converted, so "yes" gives
  // false.
  host->setAnswer("c/K", "m", std::string("yes"));
  EXPECT_FALSE(hostCallBool("c/K", "m"));
  EXPECT_EQ(log.takeErrors().size(), 1u);
}

}  // namespace
}  // namespace kavrolin::test
