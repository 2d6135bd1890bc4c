#include <cmath>
#include <filesystem>
#include <optional>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <gtest/gtest.h>
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/Objects/ObjectDrawing.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"

using namespace Emberlattice;

namespace
{
	/// The match with the members the frame test sets.
	class FrameProbe : public TestUtils::BattleProbe {
	public:
		using BattleProbe::BattleProbe;
		using BattleManager::_fpsTimes;
		using BattleManager::_renderInputs;
	};

	// The fighter members the frame test sets, reached through pointers to members.
	struct FighterAccess : Character {
		static constexpr auto limitEffects = &FighterAccess::_limitEffects;
		static constexpr auto position = &FighterAccess::_position;
		static constexpr auto hp = &FighterAccess::_hp;
		static constexpr auto baseHp = &FighterAccess::_baseHp;
		static constexpr auto maxGuardBar = &FighterAccess::_maxGuardBar;
		static constexpr auto maxGuardCooldown = &FighterAccess::_maxGuardCooldown;
		static constexpr auto guardCooldown = &FighterAccess::_guardCooldown;
		static constexpr auto odCooldown = &FighterAccess::_odCooldown;
		static constexpr auto odCooldownTotal = &FighterAccess::_odCooldownTotal;
		static constexpr auto maxMana = &FighterAccess::_maxMana;
		static constexpr auto hurtBoxes = &FighterAccess::_getModifiedHurtBoxes;
		static constexpr auto hitBoxes = &FighterAccess::_getModifiedHitBoxes;
		static constexpr auto applyModifiers = &FighterAccess::_applyModifiers;
	};

	const sf::Color background{0, 0, 90};

	/// A visible pixel of the image equal to its eight neighbours, inside the region, so that it
	/// survives placement to the nearest pixel.
	std::optional<sf::Vector2u> solidPixel(const sf::Image &image, sf::IntRect region, const sf::Image *clearIn = nullptr)
	{
		for (int y = std::max(1, region.top); y < std::min<int>(region.top + region.height, static_cast<int>(image.getSize().y) - 1); y++)
			for (int x = std::max(1, region.left); x < std::min<int>(region.left + region.width, static_cast<int>(image.getSize().x) - 1); x++) {
				sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
				bool solid = c.a != 0 && (!clearIn || clearIn->getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a == 0);

				for (int dy = -1; dy <= 1 && solid; dy++)
					for (int dx = -1; dx <= 1 && solid; dx++)
						solid = image.getPixel(static_cast<unsigned>(x + dx), static_cast<unsigned>(y + dy)) == c;
				if (solid)
					return sf::Vector2u(static_cast<unsigned>(x), static_cast<unsigned>(y));
			}
		return std::nullopt;
	}

	sf::Image loadImage(const std::string &path)
	{
		sf::Image image;

		EXPECT_TRUE(image.loadFromFile(path)) << path;
		return image;
	}

	void expectNear(sf::Color actual, int r, int g, int b, const std::string &what)
	{
		EXPECT_NEAR(actual.r, r, 2) << what;
		EXPECT_NEAR(actual.g, g, 2) << what;
		EXPECT_NEAR(actual.b, b, 2) << what;
	}

	class BattleFrameTest : public TestUtils::MatchFixture {
	protected:
		FrameProbe *battle = nullptr;

		void SetUp() override
		{
			MatchFixture::SetUp();

			auto manager = std::make_unique<FrameProbe>(fullStage(), TestUtils::sparringParams(sparring(0, {{20, ""}}), this->leftIcon),
				TestUtils::sparringParams(sparring(1, {{20, ""}}), this->rightIcon));

			this->battle = manager.get();
			game->battleMgr = std::move(manager);

			// One window pixel per battle pixel, the battle view in the top-left corner.
			auto &screen = *game->screen;
			sf::View view(sf::FloatRect(-50, -600, 1100, 700));
			sf::Vector2u size = screen.getSize();

			ASSERT_GE(size.x, 1100U);
			ASSERT_GE(size.y, 700U);
			view.setViewport({0, 0, 1100.0f / static_cast<float>(size.x), 700.0f / static_cast<float>(size.y)});
			screen.setView(view);
		}

		/// The window's pixel at a battle point.
		static sf::Color at(const sf::Image &frame, float x, float y)
		{
			sf::Vector2i pixel = game->screen->mapCoordsToPixel({x + 0.5f, y + 0.5f});

			return frame.getPixel(static_cast<unsigned>(pixel.x), static_cast<unsigned>(pixel.y));
		}

		static sf::Image capture()
		{
			sf::Texture texture;
			sf::Vector2u size = game->screen->getSize();

			EXPECT_TRUE(texture.create(size.x, size.y));
			texture.update(*game->screen);
			return texture.copyToImage();
		}

		sf::Image drawFrame()
		{
			game->screen->clear(background);
			this->battle->render();
			return capture();
		}
	};

	TEST_F(BattleFrameTest, DrawsHudHalvesRingsAndInputs)
	{
		// Only the frame readout shows before the first tick: render times itself first.
		this->drawFrame();
		EXPECT_EQ(this->battle->_fpsTimes.size(), 1U);
		EXPECT_FALSE(BattleDrawing::speedReadout(this->battle->_tpsTimes, "TPS"));

		for (int i = 0; i < 10; i++)
			ASSERT_TRUE(this->battle->update());
		EXPECT_TRUE(BattleDrawing::speedReadout(this->battle->_tpsTimes, "TPS"));

		Character &left = *this->battle->_leftCharacter;
		Character &right = *this->battle->_rightCharacter;

		// A void ring around the left fighter, unturned; the right one above the view for its marker;
		// a running combo on the left HUD; no round banner over the fighters.
		this->battle->_limitAnimTimer = 0;
		(right.*FighterAccess::position).y = 600;
		this->battle->_leftHUDData.comboCtr = 120;
		this->battle->_leftHUDData.hitCtr = 3;
		this->battle->roundStartTimer = 200;

		sf::Image withoutRing = this->drawFrame();

		left.*FighterAccess::limitEffects = 1;

		sf::Image frame = this->drawFrame();

		// The left half as drawn, the right one mirrored: the same life bar pixel at both ends, the
		// bar's colour multiplied by its scrolling texture.
		sf::Image lifeBar = loadImage("assets/battleui/lifebar.png");
		sf::Image lifeTexture = loadImage("assets/battleui/lifebar_texture.png");
		const unsigned barX = 100;
		const unsigned barY = 11;
		float hudX = 69.0f + static_cast<float>(barX);
		float hudY = 40.0f + static_cast<float>(barY);
		sf::Color bar = lifeBar.getPixel(barX, barY);
		sf::Color stripe = lifeTexture.getPixel((barX + this->battle->_leftHUDData.lifeBarOffset) % lifeTexture.getSize().x, barY);
		sf::Color leftBar = at(frame, -50 + hudX, -600 + hudY);

		expectNear(leftBar, bar.r * stripe.r / 255, bar.g * stripe.g / 255, bar.b * stripe.b / 255, "life bar");
		EXPECT_EQ(at(frame, -50 + 1099 - hudX, -600 + hudY), leftBar);

		// The ring in front of the fighter, centred half its height above the fighter's feet.
		// A pixel where the ring behind the fighter leaves the one in front alone.
		sf::Image ringImage = loadImage("assets/battleui/void_limit2.png");
		sf::Image backRing = loadImage("assets/battleui/void_limit.png");
		auto ringPixel = solidPixel(ringImage, {0, 0, static_cast<int>(ringImage.getSize().x), static_cast<int>(ringImage.getSize().y)}, &backRing);

		ASSERT_TRUE(ringPixel);

		Vector2f centre = BattleDrawing::limitRingPosition(left.*FighterAccess::position, ringImage.getSize().y);
		float ringX = centre.x - static_cast<float>(ringImage.getSize().x) / 2 + static_cast<float>(ringPixel->x);
		float ringY = centre.y - static_cast<float>(ringImage.getSize().y) / 2 + static_cast<float>(ringPixel->y);

		sf::Color ring = ringImage.getPixel(ringPixel->x, ringPixel->y);
		sf::Color under = at(withoutRing, ringX, ringY);
		auto over = [&](sf::Uint8 top, sf::Uint8 below) { return (top * ring.a + below * (255 - ring.a)) / 255; };

		expectNear(at(frame, ringX, ringY), over(ring.r, under.r), over(ring.g, under.g), over(ring.b, under.b), "ring");

		// The input strips darken what lies below them: the dark square at the outer end of each.
		this->battle->renderInputs();

		sf::Image withInputs = capture();
		float rowY = -495 + 28 * 10 + 12;
		struct Probe {
			float x;
			bool dark;
		};

		for (auto probe : {Probe{900 + 12, true}, Probe{900 + 70, false}, Probe{-50 + 150 - 12, true}, Probe{-50 + 30, false}}) {
			SCOPED_TRACE(probe.x);
			sf::Color below = at(frame, probe.x, rowY);
			// The strip's light grey is blended into the cleared strip, then the strip onto the window.
			int fill = probe.dark ? 0 : (160 * 160 / 255) * 160 / 255;
			auto blend = [&](sf::Uint8 c) { return c * 95 / 255 + fill; };

			expectNear(at(withInputs, probe.x, rowY), blend(below.r), blend(below.g), blend(below.b), probe.dark ? "dark" : "light");
		}

		auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-output";

		std::filesystem::create_directories(dir);
		EXPECT_TRUE(withInputs.saveToFile((dir / "battle-frame.png").string()));
	}
}

namespace
{
	/// Whether the window pixels of a battle region are equal in two frames, the second one read
	/// mirrored about the HUD's centre when mirrored is set.
	bool sameRegion(const sf::Image &a, const sf::Image &b, sf::IntRect region, bool mirrored)
	{
		for (int y = region.top; y < region.top + region.height; y++)
			for (int x = region.left; x < region.left + region.width; x++) {
				float fy = static_cast<float>(y) + 0.5f;
				sf::Vector2i pa = game->screen->mapCoordsToPixel({static_cast<float>(x) + 0.5f, fy});
				float bx = mirrored ? static_cast<float>(-50 + 1099 - (x + 50)) : static_cast<float>(x);
				sf::Vector2i pb = game->screen->mapCoordsToPixel({bx + 0.5f, fy});

				if (a.getPixel(static_cast<unsigned>(pa.x), static_cast<unsigned>(pa.y)) != b.getPixel(static_cast<unsigned>(pb.x), static_cast<unsigned>(pb.y)))
					return false;
			}
		return true;
	}

	TEST_F(BattleFrameTest, ZeroDivisorsDrawEmptyGauges)
	{
		for (int i = 0; i < 3; i++)
			ASSERT_TRUE(this->battle->update());
		this->battle->roundStartTimer = 200;
		this->battle->roundEndTimer = 120;

		Character &left = *this->battle->_leftCharacter;
		Character &right = *this->battle->_rightCharacter;
		// The life bar region of the left half, in battle coordinates, clear of the icon.
		sf::IntRect lifeBar{-50 + 69, -600 + 20, 180, 40};

		// Without the stage the halves lie on a plain background.
		unsigned stage = this->battle->_stage.textureHandle;

		this->battle->_stage.textureHandle = 0;

		sf::Image full = this->drawFrame();

		// Both halves full: the life bars mirror each other.
		ASSERT_TRUE(sameRegion(full, full, lifeBar, true));

		// The left side empties its bar by losing its hit points; the right one has divisors of 0.
		left.*FighterAccess::hp = 0;
		right.*FighterAccess::baseHp = 0;
		right.*FighterAccess::maxGuardBar = 0;
		right.*FighterAccess::maxGuardCooldown = 0;
		right.*FighterAccess::guardCooldown = 5;
		right.*FighterAccess::odCooldown = 5;
		right.*FighterAccess::odCooldownTotal = 0;
		right.*FighterAccess::maxMana = 0;

		sf::Image empty = this->drawFrame();

		this->battle->_stage.textureHandle = stage;

		EXPECT_FALSE(sameRegion(full, empty, lifeBar, false));
		EXPECT_TRUE(sameRegion(empty, empty, lifeBar, true));
	}

	TEST_F(BattleFrameTest, InputIconWithoutImageIsSkipped)
	{
		ReplayData input;

		input.m = true;
		input.horizontalAxis = 1;

		// A row with direction 6 and the matter button, drawn where the stage is plain.
		Vector2f place{400, -400};
		sf::IntRect icons{400 + 2, -400 + 2, 44, 20};
		auto draw = [&](const std::vector<ReplayData> &records) {
			game->screen->clear(background);
			this->battle->_renderInputs(records, place, true);
			return capture();
		};

		sf::Image none = draw({});
		sf::Image shown = draw({input});
		auto &handles = this->battle->_moveSprites;
		unsigned direction = handles[SPRITE_6];
		unsigned matter = handles[SPRITE_MATTER];

		EXPECT_FALSE(sameRegion(none, shown, icons, false));
		handles[SPRITE_6] = 0;
		handles[SPRITE_MATTER] = 0;

		sf::Image missing = draw({input});

		handles[SPRITE_6] = direction;
		handles[SPRITE_MATTER] = matter;
		EXPECT_TRUE(sameRegion(none, missing, icons, false));
	}
}

namespace
{
	/// The practice manager with the members the frame test reads and sets.
	class PracticeProbe : public PracticeBattleManager {
	public:
		using PracticeBattleManager::PracticeBattleManager;
		using BattleManager::_leftCharacter;
		using BattleManager::roundStartTimer;
		using PracticeBattleManager::_leftBlockingState;
	};

	/// The colour a stack of translucent fills gives over a pixel, drawn in order.
	sf::Color blended(sf::Color under, const std::vector<sf::Color> &fills)
	{
		for (auto fill : fills) {
			auto over = [&](sf::Uint8 top, sf::Uint8 below) { return static_cast<sf::Uint8>((top * fill.a + below * (255 - fill.a)) / 255); };

			under = {over(fill.r, under.r), over(fill.g, under.g), over(fill.b, under.b)};
		}
		return under;
	}

	TEST_F(BattleFrameTest, PracticeFrameShowsTheBoxesTheOutlineAndTheMeasurement)
	{
		auto manager = std::make_unique<PracticeProbe>(fullStage(), TestUtils::sparringParams(sparring(0, {{20, ""}}), this->leftIcon),
			TestUtils::sparringParams(sparring(1, {{20, ""}}), this->rightIcon));
		auto &practice = *manager;

		this->battle = nullptr;
		game->battleMgr = std::move(manager);
		for (int i = 0; i < 10; i++)
			ASSERT_TRUE(practice.update());
		practice.roundStartTimer = 200;

		auto draw = [&](bool boxes) {
			practice._showBoxes = boxes;
			game->screen->clear(background);
			practice.render();
			return capture();
		};
		sf::Image plain = draw(false);

		// An advantage just published on the left: its box below the floor line, the text at its left.
		practice._leftBlockingState.advTimer = 0;
		practice._leftBlockingState.advantage = 3;

		sf::Image shown = draw(true);

		// The middle of the left fighter's first hurt box: every box of its view over that point
		// blended in drawing order onto the frame without boxes.
		Character &left = *practice._leftCharacter;
		auto hurt = (left.*FighterAccess::hurtBoxes)();

		ASSERT_FALSE(hurt.empty());

		auto data = left.Object::getCurrentFrameData();
		std::optional<Box> collision;

		if (data->collisionBox)
			collision = (left.*FighterAccess::applyModifiers)(*data->collisionBox);

		auto view = ObjectDrawing::boxView(hurt, (left.*FighterAccess::hitBoxes)(), collision, left.*FighterAccess::position);
		Vector2f marker = ObjectDrawing::hurtMarkerCorner(*data, left.*FighterAccess::position);
		struct Bounds {
			float minX, maxX, minY, maxY;
		};
		auto bounds = [](const Rectangle &box) {
			return Bounds{
				std::min({box.pt1.x, box.pt2.x, box.pt3.x, box.pt4.x}), std::max({box.pt1.x, box.pt2.x, box.pt3.x, box.pt4.x}),
				std::min({box.pt1.y, box.pt2.y, box.pt3.y, box.pt4.y}), std::max({box.pt1.y, box.pt2.y, box.pt3.y, box.pt4.y}),
			};
		};
		auto inside = [](const Bounds &b, Vector2f p, float margin) {
			return p.x > b.minX + margin && p.x < b.maxX - margin && p.y > b.minY + margin && p.y < b.maxY - margin;
		};
		auto nearEdge = [&](const Bounds &b, Vector2f p) { return inside(b, p, -3) && !inside(b, p, 3); };

		// A point down the middle of the first hurt box, clear of every outline and of the hurt marker.
		Bounds first = bounds(hurt[0]);
		std::optional<Vector2f> point;

		for (float y = first.minY + 4; y < first.maxY - 4 && !point; y++) {
			Vector2f p{std::floor((first.minX + first.maxX) / 2), y};
			bool clear = std::abs(p.x - marker.x) > 6 || std::abs(p.y - marker.y) > 6;

			for (auto &entry : view)
				clear = clear && !nearEdge(bounds(entry.box), p);
			if (clear)
				point = p;
		}
		ASSERT_TRUE(point);

		Vector2f middle = *point;
		std::vector<sf::Color> fills;

		for (auto &[box, color] : view)
			if (inside(bounds(box), middle, 0))
				fills.push_back(ObjectDrawing::fillColor(color));
		ASSERT_FALSE(fills.empty());
		ASSERT_EQ(fills[0], ObjectDrawing::fillColor(sf::Color::Green));

		sf::Color expected = blended(at(plain, middle.x, middle.y), fills);

		expectNear(at(shown, middle.x, middle.y), expected.r, expected.g, expected.b, "hurt box");

		// The stage outline, white along the left edge of the stage area, only with the boxes shown.
		auto whiteIn = [&](const sf::Image &frame) {
			for (int x = -3; x <= 2; x++)
				if (at(frame, static_cast<float>(x), -300) == sf::Color::White)
					return true;
			return false;
		};

		EXPECT_TRUE(whiteIn(shown));
		EXPECT_FALSE(whiteIn(plain));

		// The advantage box, right of its text: its colour over the frame without it.
		auto boxes = PracticeBattleManager::infoBoxes(practice._leftBlockingState, {150, 0});

		ASSERT_EQ(boxes.size(), 1U);
		EXPECT_EQ(boxes[0].text, "Adv: +3F");

		auto &rect = boxes[0].rect;
		float boxX = static_cast<float>(rect.left + rect.width - 4);
		float boxY = static_cast<float>(rect.top + rect.height / 2);
		sf::Color advantage = blended(at(plain, boxX, boxY), {boxes[0].boxColor});

		expectNear(at(shown, boxX, boxY), advantage.r, advantage.g, advantage.b, "advantage box");

		auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-output";

		std::filesystem::create_directories(dir);
		EXPECT_TRUE(shown.saveToFile((dir / "practice-frame.png").string()));
	}
}
