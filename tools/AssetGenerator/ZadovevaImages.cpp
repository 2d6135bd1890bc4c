#include <cmath>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"
#include "Drawing.hpp"

// The staff fighter's sprites and roster icon: a tall figure in a flared robe with a long braid and
// a staff. Robe, shade, trim, hair and skin are exactly the colours of palette 0 of her "chr.json",
// so the other palettes recolour every sprite and the icon.
namespace
{
	using namespace AssetGenerator::Drawing;

	constexpr unsigned WIDTH = 72;
	constexpr unsigned HEIGHT = 136;
	constexpr unsigned ICON_WIDTH = 112;
	constexpr unsigned ICON_HEIGHT = 96;

	// Palette 0, in the order of "chr.json".
	const sf::Color ROBE{128, 24, 56};
	const sf::Color SHADE{92, 16, 40};
	const sf::Color TRIM{214, 168, 48};
	const sf::Color HAIR{36, 28, 64};
	const sf::Color SKIN{222, 176, 142};
	// No palette recolours these.
	const sf::Color NONE{0, 0, 0, 0};
	const sf::Color GEM{120, 230, 255};

	/// Where the staff is held.
	enum class Staff { Upright, Forward, Up, Down, Sweep, Back, Overhead, Guard };

	/// A pose: the top of the head (lower for crouching poses), how far the head leans forward, the
	/// staff, an aura around the figure (alpha 0 for none) and whether the figure lies on the floor.
	struct Pose {
		const char *name;
		int top;
		int lean;
		Staff staff;
		sf::Color aura;
		bool lying;
	};

	const Pose poses[] = {
		{"idle", 8, 0, Staff::Upright, NONE, false},
		{"fidget", 9, -2, Staff::Back, NONE, false},
		{"walk", 8, 3, Staff::Upright, NONE, false},
		{"crouch", 46, 4, Staff::Guard, NONE, false},
		{"dash", 22, 10, Staff::Back, NONE, false},
		{"jump", 2, 2, Staff::Up, NONE, false},
		{"fall", 10, -2, Staff::Back, NONE, false},
		{"land", 38, 4, Staff::Down, NONE, false},
		{"airdash", 14, 10, Staff::Forward, NONE, false},
		{"hit", 16, -8, Staff::Back, {255, 255, 255, 160}, false},
		{"knockdown", 0, 0, Staff::Back, NONE, true},
		{"tech", 40, 6, Staff::Guard, {200, 200, 90, 200}, false},
		{"block", 12, -3, Staff::Guard, NONE, false},
		{"parry_neutral", 12, -3, Staff::Guard, {240, 240, 240, 220}, false},
		{"parry_matter", 12, -3, Staff::Guard, {230, 140, 50, 220}, false},
		{"parry_spirit", 12, -3, Staff::Guard, {80, 220, 110, 220}, false},
		{"parry_void", 12, -3, Staff::Guard, {160, 70, 220, 220}, false},
		{"reversal", 10, 6, Staff::Up, {240, 190, 60, 220}, false},
		{"attack", 10, 5, Staff::Forward, NONE, false},
		{"attack_high", 8, 3, Staff::Up, NONE, false},
		{"attack_low", 44, 6, Staff::Down, NONE, false},
		{"sweep", 30, 8, Staff::Sweep, NONE, false},
		{"grab", 10, 8, Staff::Back, NONE, false},
		{"special", 10, 6, Staff::Forward, {120, 230, 255, 200}, false},
		{"overdrive", 8, 0, Staff::Overhead, {255, 240, 120, 230}, false},
		{"cancel", 8, 0, Staff::Upright, {255, 255, 255, 230}, false},
		{"super", 8, 6, Staff::Forward, {255, 80, 200, 230}, false},
		{"win", 6, 0, Staff::Overhead, NONE, false},
		{"bow", 30, 12, Staff::Upright, NONE, false},
		{"salute", 8, 2, Staff::Up, NONE, false},
	};

	/// The staff's two ends for a pose, from the front hand at (hx, hy).
	void drawStaff(sf::Image &image, Staff staff, double hx, double hy)
	{
		double x0 = hx, y0 = hy, x1 = hx, y1 = hy;

		switch (staff) {
		case Staff::Upright: y0 = hy - 34; y1 = HEIGHT - 1; break;
		case Staff::Guard: x0 = hx + 4; y0 = hy - 38; x1 = hx - 2; y1 = hy + 40; break;
		case Staff::Forward: x0 = hx - 20; x1 = WIDTH - 1; y1 = hy - 2; break;
		case Staff::Up: x0 = hx - 12; y0 = hy + 18; x1 = WIDTH - 6; y1 = 0; break;
		case Staff::Down: x0 = hx - 16; y0 = hy - 14; x1 = WIDTH - 1; y1 = HEIGHT - 2; break;
		case Staff::Sweep: x0 = hx - 26; y0 = hy + 4; x1 = WIDTH - 1; y1 = HEIGHT - 6; break;
		case Staff::Back: x0 = hx - 30; y0 = hy - 30; x1 = hx + 6; y1 = hy + 20; break;
		case Staff::Overhead: x0 = 4; y0 = 2; x1 = WIDTH - 4; y1 = 6; break;
		}
		segment(image, x0, y0, x1, y1, 3, TRIM);
		// The gem crowns the upper end; on a level staff, the far one.
		bool first = y0 < y1 - 2;

		disc(image, first ? x0 : x1, first ? y0 : y1, 3, GEM);
	}

	/// The standing (or crouching) figure, facing right.
	sf::Image standing(const Pose &pose)
	{
		sf::Image image;
		double cx = WIDTH / 2.0 - 4;
		double headX = cx + pose.lean;
		double headY = pose.top + 10;
		int shoulder = pose.top + 21;
		int waist = shoulder + (static_cast<int>(HEIGHT) - shoulder) / 3;

		image.create(WIDTH, HEIGHT, sf::Color::Transparent);
		// The braid hangs behind, then the robe: shade behind the slit, robe in front.
		segment(image, headX - 6, headY, headX - 14 - pose.lean / 2.0, headY + 44, 5, HAIR);
		trapezoid(image, cx + pose.lean / 2.0, shoulder, static_cast<int>(HEIGHT), 16, 46, SHADE);
		trapezoid(image, cx + pose.lean / 2.0 + 3, shoulder, static_cast<int>(HEIGHT), 12, 36, ROBE);
		fill(image, static_cast<unsigned>(cx + pose.lean / 2.0 - 11), static_cast<unsigned>(waist), 24, 4, TRIM);
		fill(image, static_cast<unsigned>(cx + pose.lean / 2.0 - 20), HEIGHT - 4, 44, 4, TRIM);
		disc(image, headX, headY, 10, HAIR);
		disc(image, headX + 3, headY + 1, 7, SKIN);

		// The sleeve reaches to the front hand, which holds the staff.
		double hx = cx + 14 + pose.lean;
		double hy = shoulder + 12;

		if (pose.staff == Staff::Forward || pose.staff == Staff::Sweep)
			hx += 8;
		segment(image, cx + pose.lean / 2.0, shoulder + 3, hx, hy, 6, ROBE);
		drawStaff(image, pose.staff, hx, hy);
		disc(image, hx, hy, 3, SKIN);
		return image;
	}

	/// The standing figure laid on its back along the floor, head behind.
	sf::Image lying(const Pose &pose)
	{
		Pose upright = pose;

		upright.lying = false;
		upright.top = 8;

		sf::Image source = standing(upright);
		sf::Image image;
		unsigned thickness = WIDTH * WIDTH / HEIGHT;

		image.create(WIDTH, HEIGHT, sf::Color::Transparent);
		for (unsigned y = HEIGHT - thickness; y < HEIGHT; y++)
			for (unsigned x = 0; x < WIDTH; x++) {
				auto pixel = source.getPixel((HEIGHT - 1 - y) * WIDTH / thickness % WIDTH, x * HEIGHT / WIDTH);

				if (pixel.a)
					image.setPixel(x, y, pixel);
			}
		return image;
	}

	/// A glow of the aura colour around every opaque pixel, under the figure.
	void addAura(sf::Image &image, sf::Color aura)
	{
		sf::Image figure = image;
		auto size = figure.getSize();

		for (unsigned y = 0; y < size.y; y++)
			for (unsigned x = 0; x < size.x; x++) {
				if (figure.getPixel(x, y).a)
					continue;
				for (int dy = -2; dy <= 2; dy++)
					for (int dx = -2; dx <= 2; dx++) {
						int nx = static_cast<int>(x) + dx;
						int ny = static_cast<int>(y) + dy;

						if (nx >= 0 && ny >= 0 && nx < static_cast<int>(size.x) && ny < static_cast<int>(size.y) && figure.getPixel(nx, ny).a) {
							image.setPixel(x, y, aura);
							dx = dy = 3;
						}
					}
			}
	}

	sf::Image sprite(const Pose &pose)
	{
		sf::Image image = pose.lying ? lying(pose) : standing(pose);

		if (pose.aura.a)
			addAura(image, pose.aura);
		return image;
	}

	/// Head and shoulders for the roster, in palette 0's colours only.
	sf::Image icon()
	{
		sf::Image image;
		double cx = ICON_WIDTH / 2.0;

		image.create(ICON_WIDTH, ICON_HEIGHT, sf::Color::Transparent);
		segment(image, cx - 22, 34, cx - 34, ICON_HEIGHT, 10, HAIR);
		trapezoid(image, cx, 62, ICON_HEIGHT, 44, 96, SHADE);
		trapezoid(image, cx + 6, 62, ICON_HEIGHT, 30, 72, ROBE);
		trapezoid(image, cx + 2, 60, 68, 30, 40, TRIM);
		disc(image, cx, 36, 27, HAIR);
		disc(image, cx + 6, 40, 19, SKIN);
		segment(image, ICON_WIDTH - 18, 4, ICON_WIDTH - 14, ICON_HEIGHT, 5, TRIM);
		disc(image, ICON_WIDTH - 18, 8, 5, TRIM);
		return image;
	}

	AssetGenerator::AssetStep zadovevaImages{"staff fighter", [](const std::filesystem::path &root) {
		auto folder = root / "characters" / "zadoveva";

		for (auto &pose : poses)
			AssetGenerator::saveImage(sprite(pose), folder / (std::string(pose.name) + ".png"));
		AssetGenerator::saveImage(icon(), folder / "icon.png");
	}};
}
