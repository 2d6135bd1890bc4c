/*
 * Checks the decisions behind a battle frame as plain values, without drawing anything: the order
 * of the steps, the speed text, the banner, and the order, angle and place of the rings.
 * layerMap() groups objects by layer, and drawSequence() takes such a map and sets the stage, HUD,
 * readouts and fighters between the layers. The tests pin the values on both sides of each limit,
 * so moving a limit by one breaks a case.
 */
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;
using namespace Emberlattice::BattleDrawing;

namespace
{
	// An object whose layer is whatever the test passes in.
	class LayeredObject : public Object {
	public:
		int layer;

		explicit LayeredObject(int layer) : layer(layer) {}
		int getLayer() const override { return this->layer; }
	};

	using Kind = Step::Kind;

	class BattleDrawingTest : public testing::Test {
	protected:
		TestUtils::Context context;
	};

	TEST_F(BattleDrawingTest, SameLayerDecorationsThenPlatformsThenObjects)
	{
		std::vector<std::unique_ptr<IObject>> decorations;
		std::vector<std::shared_ptr<Platform>> platforms;
		std::vector<std::pair<uint32_t, std::shared_ptr<IObject>>> objects;

		// Registered first in each list but on the same layer as the platform: the lists' order wins.
		objects.emplace_back(1, std::make_shared<LayeredObject>(-51));
		objects.emplace_back(2, std::make_shared<LayeredObject>(-51));
		platforms.push_back(std::make_shared<Platform>("assets/stages/platforms/platform.json", 200, 100, 60, Vector2f{500, 200}));
		decorations.push_back(std::make_unique<LayeredObject>(-51));
		// The objects above copy the platform's layer, so the test means nothing if the platform's
		// own value differs.
		ASSERT_EQ(platforms[0]->getLayer(), -51);

		auto layers = layerMap(decorations, platforms, objects);

		ASSERT_EQ(layers.size(), 1U);
		// The lists were filled in reverse, objects first, which must not matter. The map holds
		// plain pointers, so the lists have to outlive it.
		EXPECT_EQ(layers[-51], (std::vector<const IObject *>{decorations[0].get(), platforms[0].get(), objects[0].second.get(), objects[1].second.get()}));
	}

	TEST_F(BattleDrawingTest, LayerBands)
	{
		// The values sit in pairs on the band edges: the stage follows -1000, the HUD and readouts
		// follow -500, the first fighter follows -51 and the second follows 50.
		LayeredObject o1001(-1001), o1000(-1000), o999(-999), o500(-500), o499(-499), o51(-51), o50(-50), o0(0), p50(50), p51(51), p100(100);
		LayerMap layers;

		// Added out of order, so the sequence has to come from the layers.
		for (auto object : std::vector<LayeredObject *>{&p100, &o0, &o1000, &p51, &o999, &o499, &o1001, &o50, &o500, &p50, &o51})
			layers[object->layer].push_back(object);

		auto object = [](const IObject &o) { return Step{Kind::OBJECT, &o}; };

		// The flag swaps the two fighters and moves nothing else.
		for (bool leftFirst : {true, false}) {
			SCOPED_TRACE(leftFirst);
			Kind first = leftFirst ? Kind::LEFT_FIGHTER : Kind::RIGHT_FIGHTER;
			Kind second = leftFirst ? Kind::RIGHT_FIGHTER : Kind::LEFT_FIGHTER;
			std::vector<Step> expected{
				object(o1001), object(o1000), {Kind::STAGE}, object(o999), object(o500), {Kind::HUD}, {Kind::READOUTS},
				object(o499), object(o51), {first}, object(o50), object(o0), object(p50), {second}, object(p51), object(p100)
			};

			EXPECT_EQ(drawSequence(layers, leftFirst), expected);
		}
		// Without objects the frame still has its fixed steps.
		EXPECT_EQ(drawSequence({}, false), (std::vector<Step>{{Kind::STAGE}, {Kind::HUD}, {Kind::READOUTS}, {Kind::RIGHT_FIGHTER}, {Kind::LEFT_FIGHTER}}));
	}

	TEST(BattleDrawingReadoutTest, MeanRate)
	{
		EXPECT_FALSE(speedReadout({}, "TPS").has_value());
		// Times that add up to 0 give no text, as there is no rate to work out.
		EXPECT_FALSE(speedReadout({0, 0}, "FPS").has_value());
		EXPECT_EQ(speedReadout(std::list<int32_t>(60, 16667), "TPS"), "60.00 TPS");
		// The times are averaged before the rate is taken: a mean of 20000 microseconds gives 50.
		// The mean of the two rates, 100 and 33.33, would be 66.67.
		EXPECT_EQ(speedReadout({10000, 30000}, "FPS"), "50.00 FPS");
		EXPECT_EQ(speedReadout({1000000}, "FPS"), "1.00 FPS");
	}

	TEST(BattleDrawingBannerTest, Choice)
	{
		struct Case {
			uint32_t roundEnd;
			bool down;
			bool won;
			int32_t roundStart;
			Banner banner;
		};
		// The round end wins while its timer is 1 to 119, or at 0 with a fighter down. After that
		// comes a won game, then a round start from 0 to 139. At 120 and above, being down no
		// longer counts.
		const std::vector<Case> cases{
			{0, true, false, 200, Banner::ROUND_END},
			{0, false, false, 200, Banner::NONE},
			{1, false, false, 200, Banner::ROUND_END},
			{119, false, true, 0, Banner::ROUND_END},
			{120, true, false, 200, Banner::NONE},
			{120, true, true, 200, Banner::END_GAME},
			{0, false, true, -50, Banner::END_GAME},
			{0, false, false, 0, Banner::ROUND_START},
			{0, false, false, 139, Banner::ROUND_START},
			{0, false, false, 140, Banner::NONE},
			{0, false, false, -1, Banner::NONE},
			{121, true, false, 10, Banner::ROUND_START},
		};

		for (auto &c : cases) {
			SCOPED_TRACE(std::to_string(c.roundEnd) + (c.down ? " down " : " ") + (c.won ? "won " : "") + std::to_string(c.roundStart));
			EXPECT_EQ(bannerChoice(c.roundEnd, c.down, c.won, c.roundStart), c.banner);
		}
	}

	TEST(BattleDrawingRingTest, OrderRotationAndPlace)
	{
		// The order is fixed and unlit rings are left out: 0x0C gives 6, 4 and not 4, 6.
		EXPECT_EQ(limitRings(0x0F), (std::vector<unsigned>{6, 2, 4, 0}));
		EXPECT_EQ(limitRings(0x01), (std::vector<unsigned>{0}));
		EXPECT_EQ(limitRings(0x0C), (std::vector<unsigned>{6, 4}));
		// The mana bits light no ring.
		EXPECT_TRUE(limitRings(0xF0).empty());

		struct Case {
			unsigned index;
			uint16_t timer;
			float rotation;
		};
		// Each pair of rings starts 33 degrees further on; even rings subtract the timer and odd
		// ones add it. Ring 3 at 10 gives 33 + 10 = 43, and ring 7 at 359 gives 99 + 359 = 458,
		// not reduced to a full turn.
		for (auto &c : std::vector<Case>{{0, 10, -10}, {1, 10, 10}, {2, 10, 23}, {3, 10, 43}, {6, 0, 99}, {7, 359, 458}}) {
			SCOPED_TRACE(c.index);
			EXPECT_FLOAT_EQ(limitRingRotation(c.index, c.timer), c.rotation);
		}
		// Only y depends on the timer: it drops by 120 at 41 and by 32 at 64.
		EXPECT_EQ(limitRingPosition({100, 50}, 41), (Vector2f{100, -70}));
		EXPECT_EQ(limitRingPosition({-20, 0}, 64), (Vector2f{-20, -32}));
	}
}
