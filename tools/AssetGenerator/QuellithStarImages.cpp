#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The star-robed fighter: her poses (a hooded robe with a star above the hood), the shadow sheets
// (her own and one pale copy per roster folder, all on one cell layout so any of them can replace
// the other), the butterflies, the flower, her orb, the stack gauge quarters, the roster icon and
// the select portrait. Every shape is drawn with alpha blending over what is already there.
namespace
{
	using AssetGenerator::saveImage;

	constexpr unsigned FIGURE_WIDTH = 64;
	constexpr unsigned FIGURE_HEIGHT = 128;
	// The shadow sheet: appear (2), idle (2), dying (3), strike (1), in one row.
	constexpr unsigned SHADOW_CELLS = 8;
	// The butterfly sheet: four wing beats, then the two attack frames, in one row of 32 x 32 cells.
	constexpr unsigned BUTTERFLY_CELL = 32;
	constexpr unsigned BUTTERFLY_CELLS = 6;
	// The flower sheet: bud, half open, open, sway, wilting, wilted.
	constexpr unsigned FLOWER_CELL = 48;
	constexpr unsigned FLOWER_CELLS = 6;

	const sf::Color robeDark{38, 44, 96};
	const sf::Color robeLight{70, 92, 170};
	const sf::Color starGold{250, 214, 96};
	const sf::Color skin{214, 196, 236};

	sf::Color withAlpha(sf::Color color, sf::Uint8 alpha)
	{
		color.a = alpha;
		return color;
	}

	/// Draws color over the pixel, weighting by the colour's alpha; pixels outside the image are ignored.
	void blend(sf::Image &image, int x, int y, sf::Color color)
	{
		if (x < 0 || y < 0 || x >= static_cast<int>(image.getSize().x) || y >= static_cast<int>(image.getSize().y) || color.a == 0)
			return;

		auto under = image.getPixel(x, y);
		float a = color.a / 255.f;
		float b = under.a / 255.f * (1 - a);
		float out = a + b;
		auto mixed = [&](sf::Uint8 top, sf::Uint8 bottom) {
			return static_cast<sf::Uint8>(std::lround((top * a + bottom * b) / out));
		};

		image.setPixel(x, y, {mixed(color.r, under.r), mixed(color.g, under.g), mixed(color.b, under.b), static_cast<sf::Uint8>(std::lround(out * 255))});
	}

	/// Every pixel whose centre lies inside the shape, in the rectangle [left, right) x [top, bottom).
	template<typename Inside>
	void shape(sf::Image &image, float left, float top, float right, float bottom, sf::Color color, Inside inside)
	{
		for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom)); y++)
			for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(right)); x++)
				if (inside(x + 0.5f, y + 0.5f))
					blend(image, x, y, color);
	}

	void ellipse(sf::Image &image, float cx, float cy, float rx, float ry, sf::Color color)
	{
		shape(image, cx - rx, cy - ry, cx + rx, cy + ry, color, [=](float x, float y) {
			float dx = (x - cx) / rx;
			float dy = (y - cy) / ry;

			return dx * dx + dy * dy <= 1;
		});
	}

	struct Point {
		float x;
		float y;
	};

	/// A convex polygon, its corners in either winding order.
	void polygon(sf::Image &image, const std::vector<Point> &corners, sf::Color color)
	{
		float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;

		for (auto &p : corners) {
			left = std::min(left, p.x);
			right = std::max(right, p.x);
			top = std::min(top, p.y);
			bottom = std::max(bottom, p.y);
		}
		shape(image, left, top, right, bottom, color, [&corners](float x, float y) {
			bool positive = false, negative = false;

			for (size_t i = 0; i < corners.size(); i++) {
				auto &a = corners[i];
				auto &b = corners[(i + 1) % corners.size()];
				float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);

				positive |= cross > 0;
				negative |= cross < 0;
			}
			return !(positive && negative);
		});
	}

	/// A five-pointed star of outer radius r, one point upwards, turned by angle radians.
	void star(sf::Image &image, float cx, float cy, float r, sf::Color color, float angle = 0)
	{
		for (int k = 0; k < 5; k++) {
			float a = angle - std::numbers::pi_v<float> / 2 + k * 2 * std::numbers::pi_v<float> / 5;
			float side = std::numbers::pi_v<float> / 5;

			polygon(image, {
				{cx, cy},
				{cx + 0.4f * r * std::cos(a - side), cy + 0.4f * r * std::sin(a - side)},
				{cx + r * std::cos(a), cy + r * std::sin(a)},
				{cx + 0.4f * r * std::cos(a + side), cy + 0.4f * r * std::sin(a + side)},
			}, color);
		}
	}

	sf::Image blank(unsigned width, unsigned height)
	{
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		return image;
	}

	/// How one of her poses differs from standing: where the hood sits, how wide the robe spreads,
	/// a sleeve reaching forward, a lean, and the robe's colours.
	struct Pose {
		const char *name;
		float hoodY;
		float hemHalfWidth;
		bool sleeve;
		float lean;
		sf::Color robe;
		sf::Color trim;
	};

	const Pose poses[] = {
		{"idle", 30, 22, false, 0, robeDark, robeLight},
		{"fidget", 32, 24, false, -2, robeDark, {96, 110, 190}},
		{"walk", 30, 18, false, 3, robeDark, robeLight},
		{"crouch", 66, 28, false, 0, {30, 36, 80}, robeLight},
		{"dash", 44, 16, false, 8, robeDark, {120, 140, 230}},
		{"dash_corner", 44, 16, false, -8, {60, 30, 90}, {190, 120, 230}},
		{"jump", 14, 14, false, 0, robeDark, robeLight},
		{"fall", 20, 26, false, 0, robeDark, robeLight},
		{"land", 52, 28, false, 0, {30, 36, 80}, robeLight},
		{"airdash", 30, 14, false, 10, robeDark, {120, 200, 240}},
		{"hit", 36, 20, false, -10, {120, 40, 70}, {200, 90, 120}},
		{"knockdown", 100, 30, false, 0, {100, 34, 60}, {170, 70, 100}},
		{"tech", 44, 20, false, 0, {60, 80, 60}, {150, 210, 140}},
		{"block", 30, 24, true, -4, {64, 64, 80}, {170, 170, 200}},
		{"parry_neutral", 30, 24, true, 0, {190, 190, 210}, {250, 250, 255}},
		{"parry_matter", 30, 24, true, 0, {150, 90, 40}, {240, 170, 90}},
		{"parry_spirit", 30, 24, true, 0, {40, 140, 130}, {120, 230, 210}},
		{"parry_void", 30, 24, true, 0, {80, 30, 110}, {180, 100, 230}},
		{"reversal", 30, 22, true, 4, {180, 140, 40}, starGold},
		{"attack", 30, 22, true, 4, robeDark, starGold},
		{"attack_low", 64, 28, true, 2, robeDark, starGold},
		{"attack_high", 14, 18, true, 0, robeDark, starGold},
		{"attack_air", 18, 20, true, 6, robeDark, {255, 240, 160}},
		{"grab", 32, 22, true, 6, {80, 60, 120}, {200, 170, 240}},
		{"special", 30, 26, true, 2, {90, 40, 140}, {230, 150, 250}},
		{"summon", 34, 30, false, 0, {20, 20, 40}, {160, 160, 220}},
		{"overdrive", 30, 30, true, 0, {255, 236, 170}, {255, 255, 255}},
		{"cancel", 30, 22, false, 0, {230, 230, 255}, {255, 255, 255}},
		{"super", 30, 30, true, 0, {210, 60, 170}, starGold},
		{"win", 24, 22, false, 0, robeDark, starGold},
	};

	/// A hooded robe standing on the bottom edge, facing right, with the star above the hood.
	void robedFigure(sf::Image &image, float left, const Pose &pose, sf::Uint8 alpha = 255)
	{
		float centre = left + FIGURE_WIDTH / 2.f + pose.lean;
		float hood = pose.hoodY;
		float shoulder = hood + 20;
		float hem = FIGURE_HEIGHT;
		float half = pose.hemHalfWidth;

		polygon(image, {{centre - 9, shoulder}, {centre + 9, shoulder}, {left + FIGURE_WIDTH / 2.f + half, hem}, {left + FIGURE_WIDTH / 2.f - half, hem}}, withAlpha(pose.robe, alpha));
		polygon(image, {{centre - 3, shoulder + 2}, {centre + 3, shoulder + 2}, {left + FIGURE_WIDTH / 2.f + 4, hem}, {left + FIGURE_WIDTH / 2.f - 4, hem}}, withAlpha(pose.trim, alpha));
		ellipse(image, centre, hood + 10, 11, 12, withAlpha(pose.robe, alpha));
		ellipse(image, centre + 3, hood + 12, 6, 7, withAlpha(skin, alpha));
		if (pose.sleeve) {
			polygon(image, {{centre + 4, shoulder + 4}, {centre + 30, shoulder + 8}, {centre + 30, shoulder + 14}, {centre + 4, shoulder + 16}}, withAlpha(pose.robe, alpha));
			star(image, centre + 30, shoulder + 11, 6, withAlpha(pose.trim, alpha));
		}
		star(image, centre, std::max(hood - 8, 6.f), 7, withAlpha(starGold, alpha), pose.lean * 0.05f);
	}

	sf::Image figure(const Pose &pose)
	{
		auto image = blank(FIGURE_WIDTH, FIGURE_HEIGHT);

		robedFigure(image, 0, pose);
		return image;
	}

	/// Whose outline a shadow sheet shows: her, the sparring fighter's square build, or the staff
	/// fighter's robe, braid and staff.
	enum class Build { Robe, Block, Staff };

	/// One silhouette in the cell starting at left, in colour; strike reaches forward.
	void silhouette(sf::Image &image, float left, Build build, sf::Color color, bool strike)
	{
		float mid = left + FIGURE_WIDTH / 2.f;

		switch (build) {
		case Build::Robe: {
			Pose pose = {"", 30, 22, strike, 0, color, color};

			robedFigure(image, left, pose, color.a);
			break;
		}
		case Build::Block:
			polygon(image, {{mid - 8, 24}, {mid + 8, 24}, {mid + 8, 40}, {mid - 8, 40}}, color);
			polygon(image, {{mid - 14, 42}, {mid + 14, 42}, {mid + 14, 128}, {mid - 14, 128}}, color);
			if (strike)
				polygon(image, {{mid + 14, 48}, {mid + 32, 48}, {mid + 32, 54}, {mid + 14, 54}}, color);
			break;
		case Build::Staff:
			// A tall flared robe, a braid down the back and a staff held upright, or forward to strike.
			ellipse(image, mid + 2, 18, 8, 9, color);
			polygon(image, {{mid - 6, 20}, {mid - 2, 20}, {mid - 8, 70}, {mid - 11, 70}}, color);
			polygon(image, {{mid - 9, 30}, {mid + 11, 30}, {mid + 24, 128}, {mid - 20, 128}}, color);
			if (strike)
				polygon(image, {{mid + 4, 56}, {mid + 32, 52}, {mid + 32, 56}, {mid + 4, 60}}, color);
			else
				polygon(image, {{mid + 16, 4}, {mid + 19, 4}, {mid + 19, 128}, {mid + 16, 128}}, color);
			break;
		}
	}

	/// Removes a scattered share of the cell's pixels (0 none, 1 all), the same pattern in every sheet.
	void crumble(sf::Image &image, unsigned left, float share)
	{
		for (unsigned y = 0; y < FIGURE_HEIGHT; y++)
			for (unsigned x = left; x < left + FIGURE_WIDTH; x++) {
				unsigned hash = (x - left) * 73856093U ^ y * 19349663U;

				if ((hash % 1000) < share * 1000)
					image.setPixel(x, y, sf::Color::Transparent);
			}
	}

	/// The eight shadow cells of one build: faint and half-formed, two idle breaths, three steps of
	/// crumbling and the strike.
	sf::Image shadowSheet(Build build, sf::Color color)
	{
		auto image = blank(FIGURE_WIDTH * SHADOW_CELLS, FIGURE_HEIGHT);
		const sf::Uint8 alphas[SHADOW_CELLS] = {80, 160, 230, 200, 230, 230, 230, 245};

		for (unsigned cell = 0; cell < SHADOW_CELLS; cell++)
			silhouette(image, static_cast<float>(cell * FIGURE_WIDTH), build, withAlpha(color, alphas[cell]), cell == 7);
		crumble(image, 4 * FIGURE_WIDTH, 0.2f);
		crumble(image, 5 * FIGURE_WIDTH, 0.5f);
		crumble(image, 6 * FIGURE_WIDTH, 0.8f);
		// The strike cell glows where the blow lands.
		ellipse(image, 7 * FIGURE_WIDTH + 56.f, 52, 8, 8, withAlpha(sf::Color::White, 200));
		return image;
	}

	/// Four wing beats (open to closed and back), then two attack frames with a bright wake.
	sf::Image butterflySheet(sf::Color wing, sf::Color body)
	{
		auto image = blank(BUTTERFLY_CELL * BUTTERFLY_CELLS, BUTTERFLY_CELL);
		const float spans[BUTTERFLY_CELLS] = {13, 9, 4, 9, 14, 14};

		for (unsigned cell = 0; cell < BUTTERFLY_CELLS; cell++) {
			float cx = cell * BUTTERFLY_CELL + 16.f;
			float span = spans[cell];

			if (cell >= 4)
				polygon(image, {{cx - 14, 14}, {cx - 2, 12}, {cx - 2, 20}, {cx - 14, 18}}, withAlpha(sf::Color::White, cell == 4 ? 90 : 160));
			ellipse(image, cx - span / 2, 11, span / 2 + 1, 7, wing);
			ellipse(image, cx + span / 2, 11, span / 2 + 1, 7, wing);
			ellipse(image, cx - span / 3, 21, span / 3 + 1, 5, withAlpha(wing, 200));
			ellipse(image, cx + span / 3, 21, span / 3 + 1, 5, withAlpha(wing, 200));
			ellipse(image, cx, 16, 1.6f, 9, body);
		}
		return image;
	}

	/// Bud, half open, open, swaying, wilting, wilted, on a stem from the bottom edge.
	sf::Image flowerSheet()
	{
		auto image = blank(FLOWER_CELL * FLOWER_CELLS, FLOWER_CELL);
		const float openness[FLOWER_CELLS] = {0.2f, 0.6f, 1, 1, 0.6f, 0.3f};
		const float droop[FLOWER_CELLS] = {0, 0, 0, 3, 8, 14};
		const sf::Color petal{240, 120, 190};
		const sf::Color dry{150, 110, 90};

		for (unsigned cell = 0; cell < FLOWER_CELLS; cell++) {
			float cx = cell * FLOWER_CELL + 24.f;
			float top = 18 + droop[cell];
			auto colour = cell < 4 ? petal : dry;

			polygon(image, {{cx - 1.5f, top}, {cx + 1.5f, top}, {cx + 1.5f, 48}, {cx - 1.5f, 48}}, {70, 150, 80});
			ellipse(image, cx + 6, 38, 6, 3, {80, 170, 90});
			for (int k = 0; k < 5; k++) {
				float a = k * 2 * std::numbers::pi_v<float> / 5 + droop[cell] * 0.05f;
				float r = 4 + 7 * openness[cell];

				ellipse(image, cx + r * std::cos(a) * 0.8f, top + r * std::sin(a) * 0.8f, 2 + 3 * openness[cell], 2 + 3 * openness[cell], colour);
			}
			ellipse(image, cx, top, 3, 3, starGold);
		}
		return image;
	}

	/// Her orb: a pale star inside a violet halo.
	sf::Image orb()
	{
		auto image = blank(32, 32);

		ellipse(image, 16, 16, 15, 15, {150, 90, 230, 110});
		ellipse(image, 16, 16, 10, 10, {190, 140, 250, 200});
		star(image, 16, 16, 9, {255, 250, 220});
		return image;
	}

	/// The stack gauge quarters, 32 x 32 each: empty slot, full slot, filling slot, unused.
	sf::Image hud()
	{
		auto image = blank(64, 64);
		auto slot = [&image](float x, float y, sf::Color fill) {
			polygon(image, {{x + 2, y + 2}, {x + 30, y + 2}, {x + 30, y + 30}, {x + 2, y + 30}}, {20, 20, 40, 220});
			polygon(image, {{x + 5, y + 5}, {x + 27, y + 5}, {x + 27, y + 27}, {x + 5, y + 27}}, fill);
		};

		slot(0, 0, {50, 50, 80, 200});
		slot(32, 0, {250, 214, 96});
		star(image, 48, 16, 9, {255, 255, 230});
		// The filling slot is drawn cut to a share of its width, so it fills the whole quarter.
		polygon(image, {{0, 34}, {32, 34}, {32, 62}, {0, 62}}, {140, 170, 250, 230});
		return image;
	}

	/// The roster icon: her hood and star on a night-blue field.
	sf::Image icon()
	{
		auto image = blank(128, 128);

		polygon(image, {{0, 0}, {128, 0}, {128, 128}, {0, 128}}, {14, 18, 48});
		for (int k = 0; k < 12; k++)
			ellipse(image, static_cast<float>((k * 37) % 120 + 4), static_cast<float>((k * 53) % 120 + 4), 1.2f, 1.2f, {220, 220, 255, 180});
		polygon(image, {{44, 70}, {84, 70}, {112, 128}, {16, 128}}, robeDark);
		polygon(image, {{60, 72}, {68, 72}, {74, 128}, {54, 128}}, robeLight);
		ellipse(image, 64, 60, 24, 26, robeDark);
		ellipse(image, 68, 64, 13, 15, skin);
		star(image, 64, 20, 16, starGold);
		return image;
	}

	/// The select portrait: a full standing figure with two butterflies, twice the battle size.
	sf::Image portrait()
	{
		auto image = blank(FIGURE_WIDTH * 2, FIGURE_HEIGHT * 2);
		auto small = figure(poses[0]);

		for (unsigned y = 0; y < image.getSize().y; y++)
			for (unsigned x = 0; x < image.getSize().x; x++)
				image.setPixel(x, y, small.getPixel(x / 2, y / 2));
		ellipse(image, 20, 60, 6, 4, {120, 220, 250, 220});
		ellipse(image, 110, 40, 6, 4, {250, 150, 220, 220});
		return image;
	}

	AssetGenerator::AssetStep quellithStarImages{"star-robed fighter", [](const std::filesystem::path &root) {
		auto folder = root / "characters" / "quellithstar";
		const sf::Color pale{225, 225, 235};

		for (auto &pose : poses)
			saveImage(figure(pose), folder / (std::string(pose.name) + ".png"));
		saveImage(shadowSheet(Build::Robe, {30, 26, 60}), folder / "shadow.png");
		// One pale sheet per roster folder: the tint of the shadow's element colours it.
		saveImage(shadowSheet(Build::Block, pale), folder / "shadow_sparring.png");
		saveImage(shadowSheet(Build::Staff, pale), folder / "shadow_zadoveva.png");
		saveImage(shadowSheet(Build::Robe, pale), folder / "shadow_quellithstar.png");
		saveImage(butterflySheet({120, 220, 250, 230}, {40, 40, 70}), folder / "butterfly_happy.png");
		saveImage(butterflySheet({250, 150, 220, 230}, {70, 30, 60}), folder / "butterfly_weird.png");
		saveImage(flowerSheet(), folder / "flower.png");
		saveImage(orb(), folder / "orb.png");
		saveImage(hud(), folder / "hud.png");
		saveImage(icon(), folder / "icon.png");
		saveImage(portrait(), folder / "portrait.png");
	}};
}
