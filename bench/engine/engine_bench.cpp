// Frame cost of the engine core on a busy scene.
#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "engine/runtime/engine.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// 2,000 sprites in 20 groups of 100 under one layer; `animated` of them run a sequence.
eng::Scene* buildScene(int animated) {
    eng::logs::setEcho(false);
    eng::logs::setKeep(false);
    eng::Director::getInstance()->reset();
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    layer->setScaleY(0.76f);
    scene->addChild(layer);
    int n = 0;
    for (int g = 0; g < 20; ++g) {
        eng::Node* group = eng::Node::create();
        layer->addChild(group, g);
        for (int i = 0; i < 99; ++i, ++n) {
            eng::Sprite* s = eng::Sprite::create("bench_ball.png");
            s->setPosition(static_cast<float>(i * 7), static_cast<float>(g * 50));
            group->addChild(s, i % 3);
            if (n < animated) {
                auto* pulse = eng::Sequence::create(eng::MoveBy::create(0.3f, {0, 66}), eng::ScaleTo::create(0.2f, 1.1f),
                                                    eng::DelayTime::create(0.1f), eng::ScaleTo::create(0.2f, 1.0f),
                                                    eng::MoveBy::create(0.3f, {0, -66}));
                if (n % 2)
                    s->runAction(eng::RepeatForever::create(pulse));
                else
                    s->runAction(eng::Repeat::create(pulse, 4294967295u));
            }
        }
    }
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->step(kFrame);  // drain the creation references
    return scene;
}

void BM_FrameStep2000Nodes500Animated(benchmark::State& state) {
    buildScene(500);
    auto* d = eng::Director::getInstance();
    for (auto _ : state) d->step(kFrame);
    state.SetItemsProcessed(state.iterations());
    d->reset();
}
BENCHMARK(BM_FrameStep2000Nodes500Animated);

void BM_FrameStep2000NodesIdle(benchmark::State& state) {
    buildScene(0);
    auto* d = eng::Director::getInstance();
    for (auto _ : state) d->step(kFrame);
    d->reset();
}
BENCHMARK(BM_FrameStep2000NodesIdle);

// What a renderer does each frame on top of the step: the draw list with world transforms.
void BM_DrawList2000Nodes(benchmark::State& state) {
    eng::Scene* scene = buildScene(500);
    std::vector<eng::DrawItem> items;
    for (auto _ : state) {
        eng::Director::getInstance()->step(kFrame);
        eng::collectDrawList(scene, items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["nodes"] = static_cast<double>(items.size());
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_DrawList2000Nodes);

// A tap delivered through a 2,000-node scene with 100 listeners.
void BM_TapThrough2000Nodes(benchmark::State& state) {
    eng::Scene* scene = buildScene(0);
    int hits = 0;
    int k = 0;
    for (eng::Node* group : scene->getChildren()[0]->getChildren())
        for (eng::Node* s : group->getChildren())
            if (k++ % 20 == 0) {
                auto* l = eng::TouchListener::create();
                l->onTouchBegan = [&hits](eng::Touch*, eng::Event*) { return ++hits, false; };
                eng::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, s);
            }
    auto& input = eng::EventDispatcher::shared();
    for (auto _ : state) {
        input.touchDown(0, {100, 100});
        input.touchUp(0, {100, 100});
        eng::Director::getInstance()->step(kFrame);
    }
    benchmark::DoNotOptimize(hits);
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_TapThrough2000Nodes);

}  // namespace

BENCHMARK_MAIN();
