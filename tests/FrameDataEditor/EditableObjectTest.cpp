/*
 * Checks the editor's preview object: how updates walk through frames and play their sounds, how a
 * folder is cut from a path, what the constructors leave behind, which battle operations do
 * nothing, and where rendering puts its pixels. Playback cases fill action 0, run updates and read
 * the frame and counter straight from the object. Their sounds come from the context's log, which
 * is read after the last case because reading it ends the context. The rendering tests draw into a
 * real window and are skipped without a display.
 */
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/View.hpp>
#include "LibCore/Os/Display.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

using namespace Emberlattice;

namespace
{
	class EditableObjectTest : public EditorTest {
	protected:
		/// Gives frame i the basic sound of that id, with the reference a loaded frame holds.
		void setSound(size_t i, unsigned id)
		{
			// Action 0, block 0. The index is not checked, so setBlock must already have made more
			// than i frames.
			auto &frame = this->object->_moves[0][0][i];

			// The path has to be in place first, since reloadSound takes no argument and works
			// from the frame.
			frame.soundPath = std::to_string(id);
			frame.reloadSound();
		}

		/// Runs the updates; returns, per update, the frame and counter reached. Each update ends with a
		/// mark in the log, so that the sounds it played can be told apart.
		std::vector<std::string> play(int updates)
		{
			std::vector<std::string> states;

			for (int i = 0; i < updates; i++) {
				this->object->update();
				// Recorded after the update, so the starting state is not in the list.
				states.push_back(std::to_string(this->object->_animation) + "/" + std::to_string(this->object->_animationCtr));
				game->logger.info("-- tick --");
			}
			game->logger.info("-- case --");
			return states;
		}

		/// Ends the context; returns, per played case, the sounds of each update ("2 3": both in one).
		std::vector<std::vector<std::string>> soundsPerTick()
		{
			// Starts with one case holding one empty update, so a sound logged before the first
			// mark has a string to go to.
			std::vector<std::vector<std::string>> cases{{""}};

			// The object is released before finish() ends the context it was used in. TearDown
			// resets it again, which does nothing on an empty pointer.
			this->object.reset();
			for (auto &line : this->context.finish()) {
				if (TestUtils::endsWith(line, "-- tick --")) {
					cases.back().push_back("");
				} else if (TestUtils::endsWith(line, "-- case --")) {
					// The last tick mark opened a string that no update fills. Two updates leave
					// {"3 1 2", "3 1 2", ""}, and the third is dropped here.
					cases.back().pop_back();
					cases.push_back({""});
				} else if (auto at = line.find("[DBUG]: Playing sound "); at != std::string::npos) {
					auto &tick = cases.back().back();

					// 22 is the length of "[DBUG]: Playing sound ", so the rest of the line is the
					// sound's id. A second sound in the same update is joined with a space: "2"
					// becomes "2 3".
					tick += (tick.empty() ? "" : " ") + line.substr(at + 22);
				}
			}
			// The final case mark opened a case that was never played.
			cases.pop_back();
			return cases;
		}
	};

	using Strings = std::vector<std::string>;
}

TEST_F(EditableObjectTest, PlaybackTable)
{
	struct Case {
		const char *what;
		std::vector<unsigned> durations;
		unsigned start;
		// "frame/counter" after each update. With durations 1 and 3 from frame 0, the counter
		// reaches 1, which ends frame 0 and gives "1/0"; frame 1 then lasts through "1/1" and
		// "1/2" before the wrap to "0/0".
		Strings states;
		// One string per update. A sound is played on entering a frame, so three frames of
		// duration 0 started at frame 1 give "3 1 2": on to frame 2, around to frame 0, and back
		// to frame 1, where the pass stops.
		Strings sounds;
	};
	// Frame i plays basic sound i + 1.
	std::vector<Case> cases = {
		{"durations 1 and 3, then the wrap", {1, 3}, 0, {"1/0", "1/1", "1/2", "0/0", "1/0"}, {"2", "", "", "1", "2"}},
		{"a one-frame block replays its sound", {2}, 0, {"0/1", "0/0", "0/1", "0/0"}, {"", "1", "", "1"}},
		{"a frame of duration 0 is skipped with both sounds", {1, 0, 2}, 0, {"2/0", "2/1", "0/0"}, {"2 3", "", "1"}},
		{"a block of durations 0 stops after one pass", {0, 0, 0}, 1, {"1/0", "1/0"}, {"3 1 2", "3 1 2"}},
	};

	for (auto &c : cases) {
		this->setBlock(c.durations);
		for (size_t i = 0; i < c.durations.size(); i++)
			this->setSound(i, i + 1);
		// Has to follow setBlock, which rewinds the selection to frame 0.
		this->object->_animation = c.start;
		EXPECT_EQ(this->play(c.states.size()), c.states) << c.what;
	}

	auto sounds = this->soundsPerTick();

	// Fatal, because the loop below indexes both lists with the same i.
	ASSERT_EQ(sounds.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++)
		EXPECT_EQ(sounds[i], cases[i].sounds) << cases[i].what;
}

TEST_F(EditableObjectTest, MissingActionThrowsBeforeAnyChange)
{
	// A working update would raise the counter from 1 to 2 within this duration of 3, so an
	// unchanged 1 shows that the lookup threw first.
	this->setBlock({3});
	this->object->_animationCtr = 1;
	this->object->_action = 5;
	EXPECT_THROW(this->object->update(), std::out_of_range);
	EXPECT_EQ(this->object->_animationCtr, 1u);
	EXPECT_THROW(this->object->render(), std::out_of_range);
}

TEST(EditableObjectFolder, IsThePathBeforeItsLastSeparator)
{
	struct Case { std::string path; std::string folder; };
	// Either separator counts and the last one wins, even when both kinds are mixed. A separator
	// at the very start leaves an empty folder, while a path without a separator comes back whole.
	std::vector<Case> cases = {
		{"assets/characters/zadoveva/framedata.json", "assets/characters/zadoveva"},
		{"C:\\games\\ember\\chr\\framedata.json", "C:\\games\\ember\\chr"},
		{"mixed\\folder/file.json", "mixed\\folder"},
		{"mixed/folder\\file.json", "mixed/folder"},
		{"/framedata.json", ""},
		{"framedata.json", "framedata.json"},
		{"", ""},
	};

	for (auto &c : cases)
		EXPECT_EQ(EditableObject::folderOf(c.path), c.folder) << c.path;
}

TEST(EditableObjectConstruction, DefaultIsAnEmptyFileAtItsStart)
{
	EditableObject object;

	EXPECT_TRUE(object._moves.empty());
	EXPECT_TRUE(object._folder.empty());
	EXPECT_EQ(object._action + object._actionBlock + object._animation + object._animationCtr, 0u);
	EXPECT_EQ(object._sprite.textureHandle, 0u);
	EXPECT_FALSE(object.fdCacheValid);
	EXPECT_FALSE(object.showBoxes);
}

TEST_F(EditableObjectTest, BattleOperationsHaveFixedResults)
{
	std::unique_ptr<IObject> other = std::make_unique<EditableObject>();
	IObject &self = *this->object;
	// Distinct non-zero bytes, so that a copy into the buffer would show up in the comparison
	// below.
	char buffer[4] = {1, 2, 3, 4};
	// A dump of the whole frame, compared again after the calls to show that hits, collisions and
	// restoring left it alone.
	auto before = this->frame().toJson().dump();

	self._computeFrameDataCache();
	self.reset();
	self.hit(*other, &this->frame());
	self.getHit(*other, &this->frame());
	self.collide(*other);
	self.kill();
	self.copyToBuffer(buffer);
	self.restoreFromBuffer(buffer);
	EXPECT_FALSE(self.isDead());
	EXPECT_FALSE(self.hits(*other));
	EXPECT_FALSE(self.collides(*other));
	EXPECT_EQ(self.getCurrentFrameData(), nullptr);
	EXPECT_EQ(self.getBufferSize(), 0u);
	EXPECT_EQ(self.printDifference("", buffer, buffer, 0), 0u);
	EXPECT_EQ(self.printContent("", buffer, 0, sizeof(buffer)), 0u);
	EXPECT_EQ(self.getClassId(), 0u);
	EXPECT_EQ(self.getLayer(), 0);
	EXPECT_FALSE(self.isDisabled(*other));
	EXPECT_EQ(std::string(buffer, 4), std::string("\x01\x02\x03\x04"));
	EXPECT_EQ(this->frame().toJson().dump(), before);
	EXPECT_FALSE(self.fdCacheValid);
	// The interface's update is the preview's.
	self.update();
	EXPECT_EQ(this->object->_animationCtr, 0u);
	EXPECT_EQ(this->object->_animation, 0u);
}

TEST_F(EditableObjectTest, OpensAFileWithSpritesFromItsFolder)
{
	sf::Image image;

	image.create(8, 4, sf::Color::Red);
	ASSERT_TRUE(image.saveToFile(this->context.dir.file("s.png")));
	// Action 3 has two blocks, and the last frame names a sprite that does not exist. That frame
	// must load with texture handle 0 instead of making the whole file fail.
	TestUtils::writeFile(this->context.dir.file("moves.json"), R"([
		{"action": 3, "framedata": [[{"sprite": "s.png", "duration": 4}], [{"sprite": "s.png"}, {"sprite": "none.png"}]]}
	])");

	EditableObject opened(this->context.dir.file("moves.json"));

	EXPECT_EQ(opened._folder, this->context.dir.path().string());
	ASSERT_EQ(opened._moves.size(), 1u);
	ASSERT_EQ(opened._moves.at(3).size(), 2u);
	EXPECT_NE(opened._moves.at(3)[0][0].textureHandle, 0u);
	EXPECT_EQ(opened._moves.at(3)[0][0].duration, 4u);
	EXPECT_EQ(opened._moves.at(3)[1][1].textureHandle, 0u);
	// Opening does not select an action from the file: the selection stays at 0 although the file
	// holds just action 3.
	EXPECT_EQ(opened._action, 0u);
	EXPECT_THROW(EditableObject(this->context.dir.file("missing.json")), std::exception);
}

namespace
{
	/// A window whose world view maps world (x, y) to pixel (x + 200, y + 400), and a 50 x 100 texture.
	class EditableObjectRenderTest : public EditableObjectTest {
	protected:
		sf::Color background{0, 0, 255};
		sf::Color sprite{255, 0, 0};

		void SetUp() override
		{
			EditableObjectTest::SetUp();
			if (!Os::hasDisplay())
				GTEST_SKIP() << "no display";
			// Started after the display check, so a skipped test leaves no capture open. TearDown
			// ends it when it finds a screen.
			testing::internal::CaptureStdout();
			game->screen = std::make_unique<Screen>("Editor preview test");

			auto size = game->screen->getSize();
			std::vector<Color> pixels(50 * 100, Color{255, 0, 0, 255});
			auto &frame = this->frame();

			// The view is as large as the window, so one world unit is one pixel and the corner
			// (-200, -400) lands on pixel (0, 0).
			game->screen->setView(sf::View(sf::FloatRect(-200, -400, size.x, size.y)));
			frame.textureHandle = game->textureMgr.load(pixels.data(), {50, 100});
			frame.textureBounds = {{0, 0}, {50, 100}};
			// Twice the texture's 50 x 100, which is where the expected scale of 2 comes from.
			frame.size = {100, 200};
			frame.offset = {10, 20};
		}

		void TearDown() override
		{
			// Releases the object while the screen still exists.
			EditableObjectTest::TearDown();
			if (game && game->screen) {
				game->screen.reset();
				testing::internal::GetCapturedStdout();
			}
		}

		sf::Image draw()
		{
			game->screen->clear(this->background);
			this->object->render();
			return TestUtils::capture(*game->screen);
		}

		static sf::Color at(const sf::Image &image, int x, int y)
		{
			return image.getPixel(x + 200, y + 400);
		}
	};
}

TEST_F(EditableObjectRenderTest, SpriteCoversItsSizeAboveItsOffset)
{
	auto image = this->draw();
	struct Point { int x, y; bool inside; };
	// Centre x is the offset's 10; the bottom edge is at -20, as a positive y offset raises the
	// sprite. 100 x 200 therefore covers x -40 to 59 and y -220 to -21, and the points sit on both
	// sides of these edges.
	std::vector<Point> points = {
		{-40, -220, true}, {59, -220, true}, {-40, -21, true}, {59, -21, true}, {10, -120, true},
		{-41, -120, false}, {60, -120, false}, {10, -221, false}, {10, -20, false},
	};

	for (auto &p : points)
		EXPECT_EQ(at(image, p.x, p.y) == this->sprite, p.inside) << p.x << "," << p.y;
	EXPECT_FLOAT_EQ(this->object->_sprite.getScale().x, 2);
	EXPECT_FLOAT_EQ(this->object->_sprite.getScale().y, 2);
}

TEST_F(EditableObjectRenderTest, MarkerCoversTheOriginWithItsOutline)
{
	this->frame().textureHandle = 0;

	auto image = this->draw();
	struct Point { int x, y; sf::Color colour; };
	// Black reaches 4 pixels from the origin, the white outline takes pixels 5 and 6, and the
	// background starts at 7.
	std::vector<Point> points = {
		{0, 0, sf::Color::Black}, {-4, -4, sf::Color::Black}, {4, 4, sf::Color::Black},
		{-5, 0, sf::Color::White}, {-6, -6, sf::Color::White}, {5, 5, sf::Color::White}, {6, 0, sf::Color::White},
		{-7, 0, this->background}, {7, 0, this->background}, {0, 7, this->background},
		// Handle 0: nothing of the sprite.
		{10, -120, this->background}, {-40, -220, this->background},
	};

	for (auto &p : points)
		EXPECT_EQ(at(image, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(EditableObjectRenderTest, RotationTurnsAboutTheDrawnCentre)
{
	// In radians, a quarter turn.
	this->frame().rotation = std::numbers::pi_v<float> / 2;

	auto image = this->draw();
	struct Point { int x, y; bool inside; };
	// Turned by 90 degrees about (10, -120): 200 wide from x -90, 100 high from y -170.
	std::vector<Point> points = {
		{-88, -120, true}, {108, -120, true}, {10, -168, true}, {10, -72, true},
		{-92, -120, false}, {112, -120, false}, {10, -200, false}, {-40, -210, false}, {10, -40, false},
	};

	// The points keep two pixels away from the turned edges, where rounding could decide either
	// way. (10, -200), (-40, -210) and (10, -40) lie inside the unturned sprite and must now be
	// background.
	for (auto &p : points)
		EXPECT_EQ(at(image, p.x, p.y) == this->sprite, p.inside) << p.x << "," << p.y;
}

TEST_F(EditableObjectRenderTest, PositionIsTruncatedTowardZero)
{
	struct Case { Vector2u size; Vector2i offset; Vector2u bounds; sf::Vector2f position; };
	// The expected values fit a cut of the left edge followed by a cut of the centre. Width 3 at
	// offset -1: -1 - 1.5 = -2.5 becomes -2, then -2 + 1.5 = -0.5 becomes 0. Width 101 at 100:
	// 49.5 becomes 49, then 99.5 becomes 99.
	std::vector<Case> cases = {
		{{100, 200}, {10, 20}, {50, 100}, {10, -120}},
		{{101, 51}, {0, 0}, {101, 51}, {0, -25}},
		{{101, 51}, {100, 0}, {101, 51}, {99, -25}},
		{{3, 3}, {-1, -1}, {1, 1}, {0, 0}},
	};

	for (auto &c : cases) {
		this->frame().size = c.size;
		this->frame().offset = c.offset;
		this->frame().textureBounds = {{0, 0}, c.bounds};
		this->object->render();
		EXPECT_EQ(this->object->_sprite.getPosition(), c.position) << c.size.x << "x" << c.size.y << " at " << c.offset.x << "," << c.offset.y;
		// The origin is half the texture's bounds, not half the drawn size, because SFML applies
		// it before the scale.
		EXPECT_EQ(this->object->_sprite.getOrigin(), sf::Vector2f(c.bounds.x / 2.f, c.bounds.y / 2.f));
	}
}
