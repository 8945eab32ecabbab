// One director tick over a scene of many nodes, each running a repeat-forever
// sequence of eased moves and scales; reports nanoseconds per node per tick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"

namespace {

// The director is a shared instance, so it is reset before and after: the run with 10000 nodes
// must not also tick the nodes of the run with 1000.
void BM_TickEasedMovers(benchmark::State& state) {
  const auto nodeCount = static_cast<int>(state.range(0));
  pw::Director::resetInstance();
  pw::Director* director = pw::Director::getInstance();
  director->setFrameSize(1920.0f, 1080.0f);
  director->setDesignResolutionSize(1366.0f, 768.0f, pw::ResolutionPolicy::FixedHeight);
  pw::RefPtr<pw::Scene> scene = pw::Scene::create();
  director->runWithScene(scene);
  for (int i = 0; i < nodeCount; ++i) {
    pw::RefPtr<pw::Node> node = pw::Node::create();
    // Wraps positions to stay within the design size: node 1000 lands at (1000, 232).
    node->setPosition(static_cast<float>(i % 1366), static_cast<float>(i % 768));
    scene->addChild(node);
    // One round lasts 1.5 s and ends where it began, with the moves of +40 and -40 cancelling and
    // the scale back at 1.0, so nodes don't drift however many ticks are measured.
    node->runAction(pw::RepeatForever::create(
        pw::Sequence::create(pw::EaseSineInOut::create(pw::MoveBy::create(0.5f, {40.0f, 0.0f})),
                             pw::EaseBackOut::create(pw::ScaleTo::create(0.25f, 1.5f)),
                             pw::EaseSineInOut::create(pw::MoveBy::create(0.5f, {-40.0f, 0.0f})),
                             pw::EaseBounceOut::create(pw::ScaleTo::create(0.25f, 1.0f)))));
  }
  director->tick();  // Start every action once outside the measurement.

  double nanoseconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    director->tick();
    nanoseconds += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  // For example, 20,000,000 ns over 100 iterations of 1000 nodes gives 200 ns per node per tick.
  state.counters["ns_per_node_tick"] =
      nanoseconds / (static_cast<double>(state.iterations()) * static_cast<double>(nodeCount));
  pw::Director::resetInstance();
}

BENCHMARK(BM_TickEasedMovers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
