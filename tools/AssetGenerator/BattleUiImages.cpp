#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"
#include "BlockFont.hpp"

// The battle HUD: panel, gauges, round counters, limit rings, stalling signs, the off-screen
// marker, the blink dot and the round banners. Sizes follow the HUD layout of one 550 x 700 half:
// life bar from x 69, guard gauge from x 260, overdrive gauge from x 420, mana band at (134, 660).
namespace
{
	using AssetGenerator::saveImage;

	/// The colour of a pixel, from its coordinates.
	using Painter = std::function<sf::Color (float x, float y)>;

	sf::Image paint(unsigned width, unsigned height, const Painter &painter)
	{
		sf::Image image;

		image.create(width, height, sf::Color::Transparent);
		for (unsigned y = 0; y < height; y++)
			for (unsigned x = 0; x < width; x++)
				image.setPixel(x, y, painter(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
		return image;
	}

	sf::Uint8 channel(float value)
	{
		return static_cast<sf::Uint8>(std::clamp(value, 0.f, 255.f));
	}

	/// a to b as t goes from 0 to 1.
	sf::Color mix(sf::Color a, sf::Color b, float t)
	{
		return {
			channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
			channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t),
		};
	}

	/// A horizontal bar shaded from a light top edge to a darker bottom, with a 1-pixel dark rim.
	sf::Image bar(unsigned width, unsigned height, sf::Color top, sf::Color bottom)
	{
		return paint(width, height, [=](float x, float y) {
			if (x < 1 || y < 1 || x > width - 1 || y > height - 1)
				return mix(bottom, sf::Color::Black, 0.5f);
			return mix(top, bottom, y / height);
		});
	}

	/// The panel behind one side's gauges: dark, translucent, with a warm rim.
	sf::Image playerHud()
	{
		const float width = 500, height = 100;

		return paint(500, 100, [=](float x, float y) {
			float edge = std::min({x, y, width - x, height - y});

			if (edge < 2)
				return sf::Color(200, 150, 80, 255);
			return sf::Color(20, 18, 30, static_cast<sf::Uint8>(170 + 40 * y / height));
		});
	}

	/// Light stripes on white: multiplied over the life bar, they scroll along it.
	sf::Image lifeBarTexture()
	{
		return paint(24, 22, [](float x, float y) {
			bool stripe = std::fmod(x + y, 12.f) < 4;

			return stripe ? sf::Color(215, 225, 215, 255) : sf::Color::White;
		});
	}

	/// The mana band's frame: a parallelogram slanting 16 pixels over 16 rows, 169 pixels long.
	sf::Image meterBars(bool disabled)
	{
		return paint(210, 26, [=](float x, float y) {
			float shift = x - 4 - (y - 5);
			bool inside = y >= 5 && y <= 21 && shift >= 0 && shift <= 169;
			bool rim = y >= 3 && y <= 23 && shift >= -2 && shift <= 171 && !inside;

			if (rim)
				return disabled ? sf::Color(90, 90, 90, 255) : sf::Color(220, 200, 140, 255);
			if (!inside)
				return sf::Color::Transparent;
			if (disabled)
				return std::fmod(x + y, 8.f) < 3 ? sf::Color(120, 120, 120, 200) : sf::Color(40, 40, 40, 120);
			return sf::Color::Transparent;
		});
	}

	/// A shield, 28 by 28.
	sf::Image guardIcon()
	{
		return paint(28, 28, [](float x, float y) {
			float u = (x - 14) / 12, v = (y - 3) / 23;
			// Straight sides at the top, narrowing to a point at the bottom.
			float half = v < 0.4f ? 1 : 1 - (v - 0.4f) / 0.6f;

			if (v < 0 || v > 1 || std::abs(u) > half)
				return sf::Color::Transparent;
			if (std::abs(u) > half - 0.18f || v < 0.08f)
				return sf::Color(230, 230, 240, 255);
			return sf::Color(70, 110, 200, 255);
		});
	}

	/// The overdrive gem (filled) or its outline, 64 by 24.
	sf::Image overdrive(bool outline)
	{
		return paint(64, 24, [=](float x, float y) {
			// A long hexagon: pointed ends 10 pixels deep.
			float inset = std::abs(y - 12) * 10 / 12;
			bool inside = x >= inset && x <= 64 - inset;
			bool inner = x >= inset + 2 && x <= 62 - inset && y >= 2 && y <= 22;

			if (!inside)
				return sf::Color::Transparent;
			if (outline)
				return inner ? sf::Color::Transparent : sf::Color(255, 240, 200, 255);
			return mix(sf::Color(255, 200, 60, 255), sf::Color(220, 90, 20, 255), y / 24);
		});
	}

	sf::Image roundContainer()
	{
		return paint(36, 20, [](float x, float y) {
			bool rim = x < 2 || y < 2 || x > 34 || y > 18;

			return rim ? sf::Color(200, 150, 80, 255) : sf::Color(10, 10, 15, 220);
		});
	}

	sf::Image roundPoint()
	{
		return bar(26, 14, {255, 230, 120, 255}, {220, 150, 30, 255});
	}

	/// A limit ring, 96 by 96, centred: the first one of each element a solid ring with notches, the
	/// second three arcs, so that the two turning in opposite directions show the motion.
	sf::Image limitRing(sf::Color color, bool arcs)
	{
		return paint(96, 96, [=](float x, float y) {
			float u = x - 48, v = y - 48;
			float d = std::sqrt(u * u + v * v);
			float angle = std::atan2(v, u) + 3.14159265f;

			if (arcs) {
				if (d < 38 || d > 44 || std::fmod(angle, 2.0943951f) > 1.3f)
					return sf::Color::Transparent;
			} else if (d < 42 || d > 47 || std::fmod(angle, 0.523598776f) < 0.08f)
				return sf::Color::Transparent;
			return sf::Color(color.r, color.g, color.b, 200);
		});
	}

	/// Diagonal stripes of two colours, tiling both ways.
	sf::Image stripes(unsigned width, unsigned height, sf::Color a, sf::Color b)
	{
		return paint(width, height, [=](float x, float y) {
			return std::fmod(x + y, 16.f) < 8 ? a : b;
		});
	}

	/// The off-screen marker: a round frame over a point aiming down (the fighter below it), and the
	/// mask of its inside, where the fighter's icon shows.
	sf::Image bubble(bool mask)
	{
		return paint(64, 80, [=](float x, float y) {
			float u = x - 32, v = y - 32;
			float d = std::sqrt(u * u + v * v);
			// The point: a triangle from the circle's lower part down to (32, 79).
			bool point = y > 50 && std::abs(u) < (79 - y) * 0.6f;

			if (mask)
				return d < 27 ? sf::Color::White : sf::Color::Transparent;
			if ((d >= 27 && d < 31) || (point && d >= 27))
				return sf::Color(240, 240, 250, 255);
			return sf::Color::Transparent;
		});
	}

	/// A soft white dot, 16 by 16.
	sf::Image blink()
	{
		return paint(16, 16, [](float x, float y) {
			float d = std::hypot(x - 8, y - 8) / 8;

			return d >= 1 ? sf::Color::Transparent : sf::Color(255, 255, 255, channel(255 * (1 - d * d)));
		});
	}

	/// A banner: the lettering in colour over a glow of the same shape.
	sf::Image banner(const std::string &text, sf::Color color)
	{
		auto lettering = AssetGenerator::letter(text, 10, 12, color);
		auto image = AssetGenerator::glow(lettering, 4, {20, 10, 10, 255});

		image.copy(lettering, 0, 0, {0, 0, 0, 0}, true);
		return image;
	}

	struct Named {
		const char *file;
		sf::Image image;
	};

	AssetGenerator::AssetStep battleUiImages{"battle UI images", [](const std::filesystem::path &root) {
		auto ui = root / "battleui";
		const Named hud[] = {
			{"player_hud.png", playerHud()},
			{"meterbars.png", meterBars(false)},
			{"meterbars_disabled.png", meterBars(true)},
			{"guard.png", guardIcon()},
			{"guardbar.png", bar(150, 10, {120, 170, 255, 255}, {40, 80, 200, 255})},
			{"guardbartmp.png", bar(150, 10, {200, 230, 255, 255}, {120, 170, 230, 255})},
			{"guard_red.png", bar(150, 10, {255, 120, 110, 255}, {190, 30, 30, 255})},
			{"lifebar.png", bar(440, 22, {240, 240, 90, 255}, {90, 190, 60, 255})},
			{"lifebar_red.png", bar(440, 22, {255, 110, 90, 255}, {170, 20, 20, 255})},
			{"lifebar_texture.png", lifeBarTexture()},
			{"overdrive.png", overdrive(false)},
			{"overdrive_outline.png", overdrive(true)},
			{"round_container.png", roundContainer()},
			{"round_point.png", roundPoint()},
			{"meter_warning.png", stripes(64, 28, {250, 210, 40, 255}, {30, 30, 30, 255})},
			{"meter_penalty.png", stripes(64, 28, {220, 40, 40, 255}, {30, 10, 10, 255})},
		};
		// The element colours of the combo texts.
		const std::pair<const char *, sf::Color> elements[] = {
			{"void", {128, 0, 128}}, {"matter", {187, 94, 0}}, {"spirit", {51, 204, 204}}, {"neutral", {255, 255, 255}},
		};
		const Named banners[] = {
			{"ko.png", banner("K.O.", {255, 70, 50, 255})},
			{"start.png", banner("FIGHT!", {255, 200, 80, 255})},
			{"p1win.png", banner("P1 WINS", {120, 170, 255, 255})},
			{"p2win.png", banner("P2 WINS", {255, 120, 120, 255})},
			{"id.png", banner("EXTRA ROUND", {220, 140, 255, 255})},
			{"round1.png", banner("ROUND 1", sf::Color::White)},
			{"round2.png", banner("ROUND 2", sf::Color::White)},
			{"round3.png", banner("ROUND 3", sf::Color::White)},
		};

		for (auto &[file, image] : hud)
			saveImage(image, ui / file);
		for (auto &[name, color] : elements) {
			saveImage(limitRing(color, false), ui / (std::string(name) + "_limit.png"));
			saveImage(limitRing(color, true), ui / (std::string(name) + "_limit2.png"));
		}
		saveImage(bubble(false), root / "effects" / "oosBubble.png");
		saveImage(bubble(true), root / "effects" / "oosBubbleMask.png");
		saveImage(blink(), root / "icons" / "netplay" / "blink.png");
		for (auto &[file, image] : banners)
			saveImage(image, root / "icons" / "rounds" / file);
	}};
}
