/*
 * Builds images in memory from rectangles and per-pixel distance tests, then saves them as PNG
 * files below a root folder. The pose table supplies the numbers for the figures, while ball and
 * effectStrip compute their shapes directly. The step object at the end holds the function that
 * runs all the drawing and picks the target paths. Each image starts transparent, so pixels
 * outside the shapes stay see-through.
 */
#include <cmath>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"
#include "Drawing.hpp"

// The test fighter's sprites (one flat figure per pose) and the four hit-effect strips.
namespace
{
	constexpr unsigned FIGURE_WIDTH = 64;
	constexpr unsigned FIGURE_HEIGHT = 128;
	constexpr unsigned EFFECT_SIZE = 40;
	constexpr unsigned EFFECT_FRAMES = 6;

	/// How a pose is drawn: body colour, body top and height (crouching and lying poses are lower),
	/// and whether an arm reaches forward.
	struct Pose {
		// Also the file name: "idle" is saved as idle.png, so two poses sharing a name would write
		// the same file.
		const char *name;
		sf::Color body;
		// Row of the head's upper edge, counted downward. It must not exceed 110, because figure
		// subtracts top + 18 from 128 in unsigned arithmetic; knockdown's 104 leaves a body 6 rows
		// high.
		unsigned top;
		bool arm;
	};

	const Pose poses[] = {
		{"idle", {70, 110, 200}, 24, false},
		{"fidget", {90, 130, 210}, 24, false},
		{"walk", {70, 150, 200}, 24, false},
		{"crouch", {70, 110, 160}, 64, false},
		{"dash", {60, 170, 220}, 40, false},
		{"jump", {110, 160, 230}, 8, false},
		{"fall", {110, 140, 200}, 16, false},
		{"land", {80, 100, 150}, 48, false},
		{"airdash", {60, 200, 230}, 24, false},
		{"hit", {220, 70, 70}, 32, false},
		{"knockdown", {170, 60, 60}, 104, false},
		{"tech", {200, 200, 90}, 40, false},
		{"block", {160, 160, 160}, 24, false},
		{"parry_neutral", {230, 230, 230}, 24, false},
		{"parry_matter", {200, 140, 60}, 24, false},
		{"parry_spirit", {90, 210, 120}, 24, false},
		{"parry_void", {150, 80, 200}, 24, false},
		{"reversal", {240, 190, 60}, 24, true},
		{"attack", {230, 120, 40}, 24, true},
		{"attack_low", {230, 120, 40}, 64, true},
		{"attack_high", {230, 90, 40}, 8, true},
		{"grab", {180, 100, 60}, 24, true},
		{"special", {240, 80, 160}, 24, true},
		{"overdrive", {255, 255, 120}, 24, true},
		{"cancel", {255, 255, 255}, 24, false},
		{"super", {255, 60, 200}, 24, true},
		{"win", {250, 210, 60}, 16, false},
	};

	using AssetGenerator::Drawing::fill;
	using AssetGenerator::saveImage;

	/// A head over a body standing on the bottom edge, facing right.
	sf::Image figure(const Pose &pose)
	{
		sf::Image image;
		unsigned head = 16;
		unsigned bodyTop = pose.top + head + 2;

		image.create(FIGURE_WIDTH, FIGURE_HEIGHT, sf::Color::Transparent);
		fill(image, 24, pose.top, head, head, {240, 210, 180});
		fill(image, 18, bodyTop, 28, FIGURE_HEIGHT - bodyTop, pose.body);
		// The body covers columns 18 to 45, so the arm starts right beside it and ends at column
		// 63, the last one.
		if (pose.arm)
			fill(image, 46, bodyTop + 6, 18, 6, pose.body);
		return image;
	}

	/// A round ball, for the test fighter's projectile.
	sf::Image ball()
	{
		sf::Image image;

		image.create(32, 32, sf::Color::Transparent);
		// The centre 15.5 lies between pixels 15 and 16, which keeps the ball symmetric; it spans
		// columns 2 to 29.
		for (int y = 0; y < 32; y++)
			for (int x = 0; x < 32; x++)
				if (std::hypot(x - 15.5, y - 15.5) < 14)
					image.setPixel(x, y, {120, 220, 255});
		return image;
	}

	/// A ring that widens and fades over the strip's frames.
	sf::Image effectStrip(sf::Color color)
	{
		sf::Image image;
		double centre = (EFFECT_SIZE - 1) / 2.0;

		image.create(EFFECT_SIZE * EFFECT_FRAMES, EFFECT_SIZE, sf::Color::Transparent);
		for (unsigned frame = 0; frame < EFFECT_FRAMES; frame++) {
			// The radius runs from 4 to 19 over the six frames. The last ring reaches past its
			// 40-pixel cell and is clipped there, since x and y never leave the cell.
			double radius = 4 + frame * 3;
			sf::Color c = color;

			// Alpha drops from 255 to 80; with more than eight frames the unsigned subtraction
			// would wrap.
			c.a = static_cast<sf::Uint8>(255 - frame * 35);
			for (unsigned y = 0; y < EFFECT_SIZE; y++)
				for (unsigned x = 0; x < EFFECT_SIZE; x++)
					if (std::abs(std::hypot(x - centre, y - centre) - radius) < 2.5)
						image.setPixel(frame * EFFECT_SIZE + x, y, c);
		}
		return image;
	}

	AssetGenerator::AssetStep sparringImages{"test fighter and hit effects", [](const std::filesystem::path &root) {
		auto folder = root / "characters" / "sparring";

		for (auto &pose : poses)
			saveImage(figure(pose), folder / (std::string(pose.name) + ".png"));
		saveImage(ball(), folder / "ball.png");
		saveImage(effectStrip({230, 230, 230}), root / "effects" / "neutralHit.png");
		saveImage(effectStrip({230, 140, 50}), root / "effects" / "matterHit.png");
		saveImage(effectStrip({80, 220, 110}), root / "effects" / "spiritHit.png");
		saveImage(effectStrip({160, 70, 220}), root / "effects" / "voidHit.png");
	}};
}
