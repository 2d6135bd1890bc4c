#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/View.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"

using namespace Emberlattice;
namespace Roster = TestUtils::Roster;

// A restore keeps the live sub-objects its records name and makes only the others. A kept object must
// be the object a new one would be: the same image, the same frames after the restore and the same
// picture, drawn at once and after them, for every pairing of the demo fighters at their busiest.
namespace
{
	constexpr unsigned FRAMES = 900;
	/// Every this many frames from FIRST on, the battle goes back DEPTH frames both ways.
	constexpr unsigned EVERY = 60;
	constexpr unsigned FIRST = 120;
	constexpr unsigned DEPTH = 8;

	std::string pairName(const testing::TestParamInfo<std::pair<std::string, std::string>> &info)
	{
		return Roster::folderName(info.param.first) + "_vs_" + Roster::folderName(info.param.second);
	}

	class BattleRestoreReuse : public TestUtils::MatchFixture, public testing::WithParamInterface<std::pair<std::string, std::string>> {
	protected:
		std::shared_ptr<ScriptedInput> inputs[2];
		TestUtils::BattleProbe *battle = nullptr;

		void start(const std::string &left, const std::string &right)
		{
			game->battleRandom.seed(11);
			this->inputs[0] = std::make_shared<ScriptedInput>(Roster::busyRows(left, 31, FRAMES + 100, true));
			this->inputs[1] = std::make_shared<ScriptedInput>(Roster::busyRows(right, 32, FRAMES + 100, false));

			auto leftFighter = Roster::makeFighter(0, left, right, this->inputs[0]);
			auto rightFighter = Roster::makeFighter(1, right, left, this->inputs[1]);

			this->battle = &this->startMatch(this->fullStage(), Roster::params(left, leftFighter.release(), this->leftIcon),
				Roster::params(right, rightFighter.release(), this->rightIcon));
		}

		std::vector<char> image() const
		{
			std::vector<char> bytes(this->battle->getBufferSize());

			this->battle->copyToBuffer(bytes.data());
			return bytes;
		}

		/// The registered objects drawn in their order, in the versus scene's view. The fighters keep
		/// drawing state of their own outside the image (their hit effects), whichever way objects come.
		sf::Image picture() const
		{
			game->screen->clear();
			game->screen->setView(sf::View{sf::FloatRect{-50, -600, 1100, 700}});
			for (auto &[id, object] : this->battle->_objects)
				object->render();

			auto result = TestUtils::capture(*game->screen);

			game->screen->display();
			return result;
		}

		/// What a restore of the image of frame, into the objects that live now or into new ones, shows
		/// at once and DEPTH frames later, and the images of those frames.
		struct Run {
			std::vector<std::vector<char>> images;
			sf::Image first;
			sf::Image last;
			size_t kept = 0;
		};

		Run rewind(std::vector<char> saved, unsigned frame, bool keep)
		{
			Run run;
			std::vector<std::shared_ptr<IObject>> live;

			for (auto &[id, object] : this->battle->_objects)
				live.push_back(object);
			if (!keep)
				this->battle->_objects.clear();
			for (auto &input : this->inputs)
				input->seek(frame);
			this->battle->restoreFromBuffer(saved.data());
			for (auto &[id, object] : this->battle->_objects)
				run.kept += std::find(live.begin(), live.end(), object) != live.end();
			live.clear();
			run.first = this->picture();
			run.images.push_back(this->image());
			for (unsigned i = 0; i < DEPTH; i++) {
				EXPECT_TRUE(this->battle->update());
				run.images.push_back(this->image());
			}
			run.last = this->picture();
			return run;
		}
	};

	bool samePixels(const sf::Image &a, const sf::Image &b)
	{
		auto size = a.getSize();

		return size == b.getSize() && std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), static_cast<size_t>(size.x) * size.y * 4) == 0;
	}
}

TEST_P(BattleRestoreReuse, KeptObjectsGoOnAsNewOnesWouldAndLookTheSame)
{
	auto [left, right] = GetParam();
	std::vector<std::vector<char>> history;
	size_t kept = 0;
	size_t objects = 0;

	this->start(left, right);
	for (unsigned frame = 0; frame < FRAMES; frame++) {
		history.push_back(this->image());
		if (frame >= FIRST + DEPTH && frame % EVERY == 0) {
			SCOPED_TRACE(frame);

			unsigned back = frame - DEPTH;
			auto reused = this->rewind(history[back], back, true);
			auto made = this->rewind(history[back], back, false);

			ASSERT_EQ(reused.images.front(), history[back]);
			ASSERT_EQ(reused.images.back(), history[frame]);
			for (unsigned i = 0; i <= DEPTH; i++)
				ASSERT_EQ(reused.images[i], made.images[i]) << "frame " << back + i;
			EXPECT_TRUE(samePixels(reused.first, made.first)) << "drawn on the restore";
			EXPECT_TRUE(samePixels(reused.last, made.last)) << "drawn " << DEPTH << " frames later";
			EXPECT_EQ(made.kept, 0U);
			kept += reused.kept;
			objects += this->battle->_objects.size();
		}
		ASSERT_TRUE(this->battle->update());
	}
	// Her objects were there to keep; a pairing without her has none.
	if (Roster::chrJson(left).value("class", 0) == 2 || Roster::chrJson(right).value("class", 0) == 2) {
		EXPECT_GT(objects, 0U);
		EXPECT_GT(kept, 0U);
	}
}

INSTANTIATE_TEST_SUITE_P(DemoRoster, BattleRestoreReuse, testing::ValuesIn(Roster::pairs(Roster::demoRoster())), pairName);
