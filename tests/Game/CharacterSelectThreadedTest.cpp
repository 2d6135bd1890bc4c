#include <atomic>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include "CharacterSelectFixture.hpp"
#include "Game/GameMain.hpp"
#include "Game/LoadingScene.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Resources/SceneTestScenes.hpp"

using namespace SelectTest;
using SceneTest::waitUntil;

namespace
{
	/// The scene a stand-in match factory returns.
	class Idle : public IScene {
	public:
		void render() const override {}
		void update() override {}
		void consumeEvent(const sf::Event &) override {}
	};

	/// What a stand-in "in_game" factory saw while it asked the select scene for the match.
	struct Launch {
		// Held by the loading thread while it writes the record and by the tests while they read
		// it.
		std::mutex lock;
		std::vector<std::wstring> reports;
		std::string returnScene;
		bool saveReplay = false;
		// Starts as true, so that a factory that never ran cannot pass for one that ran on another
		// thread.
		bool onMainThread = true;
		InGame::GameParams params{};
		std::vector<std::string> types;
		std::vector<std::wstring> names;
		std::vector<uint32_t> indexes;
	};

	class CharacterSelectThreadedTest : public SelectFixture {
	protected:
		Launch launch;
		std::thread::id mainThread = std::this_thread::get_id();

		/// Registers the game's scenes with a stand-in "in_game" that builds the match from the select
		/// scene, the way the match scenes' factories do, and keeps what it saw.
		void registerStandIn()
		{
			registerScenes();
			game->sceneMgr.registerScene("in_game", [this](SceneArguments *args) -> IScene * {
				auto *arguments = dynamic_cast<InGame::Arguments *>(args);

				if (!arguments || !arguments->characterSelect)
					throw std::invalid_argument("no select scene");

				// The wrappers below replace these callbacks, so the originals are copied first
				// and captured by value. A wrapper that read the field when called would find
				// itself there and recurse without end.
				auto wide = arguments->reportProgressW;
				auto narrow = arguments->reportProgressA;

				arguments->reportProgressW = [this, wide](const std::wstring &text) {
					std::lock_guard<std::mutex> guard(this->launch.lock);

					this->launch.reports.push_back(text);
					wide(text);
				};
				arguments->reportProgressA = [this, narrow](const std::string &text) {
					std::lock_guard<std::mutex> guard(this->launch.lock);

					// Widens character by character, which is right for plain ASCII texts only.
					this->launch.reports.emplace_back(text.begin(), text.end());
					narrow(text);
				};

				// Must run before the guard below is taken: it reports progress through the
				// wrappers, which lock the same mutex, and a std::mutex locked twice by one thread
				// can deadlock.
				auto params = arguments->characterSelect->createParams(arguments);
				std::unique_ptr<Character> left{params.leftChr};
				std::unique_ptr<Character> right{params.rightChr};
				std::lock_guard<std::mutex> guard(this->launch.lock);

				this->launch.returnScene = arguments->returnScene;
				this->launch.saveReplay = arguments->saveReplay;
				this->launch.onMainThread = std::this_thread::get_id() == this->mainThread;
				this->launch.params = params.params;
				for (auto *fighter : {left.get(), right.get()}) {
					// Kept as text, since both fighters are destroyed when the factory returns.
					this->launch.types.emplace_back(typeid(*fighter).name());
					this->launch.names.push_back(fighter->name);
					this->launch.indexes.push_back(fighter->index);
				}
				return new Idle();
			}, true);
		}

		/// Switches to "char_select" with the pads on these roster positions and waits for the select.
		CharacterSelect *reachSelect(int leftPos, int rightPos, int leftPalette, int rightPalette)
		{
			// On the heap, because the loading thread may read it after the switch call has
			// returned; this helper does not touch it afterwards.
			auto *args = new CharacterSelect::Arguments();

			args->leftInput = this->left;
			args->rightInput = this->right;
			args->leftPos = leftPos;
			args->rightPos = rightPos;
			args->leftPalette = leftPalette;
			args->rightPalette = rightPalette;
			args->inGameSceneName = "in_game";
			game->sceneMgr.switchScene("char_select", args);

			CharacterSelect *select = nullptr;

			// Until the loading is over, the current scene is another one and the cast gives null.
			// Each round also updates the manager, as the finished scene is handed over there.
			// After a timeout the result is null, which the callers assert against.
			EXPECT_TRUE(waitUntil([&select] {
				select = dynamic_cast<CharacterSelect *>(game->sceneMgr.getCurrentScene().second);
				return select != nullptr;
			}, [] { game->sceneMgr.update(); }));
			return select;
		}

		/// Confirms both steps, then waits until the stand-in match scene is there.
		bool confirmAndWaitForTheMatch()
		{
			// The left pad confirms the characters and the right pad the stage; an update after
			// each press keeps them two separate steps.
			this->left->press("n");
			game->sceneMgr.update();
			this->right->press("n");
			game->sceneMgr.update();
			return waitUntil([] {
				return dynamic_cast<Idle *>(game->sceneMgr.getCurrentScene().second) != nullptr;
			}, [] { game->sceneMgr.update(); });
		}

		/// Builds the select scene behind a loading scene of its own; the loading screen's text once it failed.
		std::string failureShown()
		{
			// Declared before the loading scene, as is the counter, so that both are destroyed
			// after it: its callbacks hold references to them.
			CharacterSelect::Arguments args;
			std::atomic<int> handed = 0;

			args.leftInput = this->left;
			args.rightInput = this->right;

			LoadingScene loading([&args](LoadingScene *) { return CharacterSelect::create(&args); }, [&handed](IScene *built) {
				handed++;
				delete built;
			}, nullptr);

			// The loading scene flags the failure just before it writes the text.
			if (!waitUntil([&loading] { return loading.hasFailed() && !loading.getStatus().isEmpty(); }, [&loading] { loading.update(); }))
				return "not failed";
			// One more update gives a wrongly built scene the chance to be handed over, so that
			// the count of 0 means something.
			loading.update();
			EXPECT_EQ(handed, 0);
			return loading.getStatus().toAnsiString();
		}
	};
}

TEST_F(CharacterSelectThreadedTest, LaunchBuildsBothFightersOnTheLoadingThreadWithTheProgressTexts)
{
	// Zeta is given 0 and Alpha 1, against the alphabet, and the test relies on those numbers as
	// the roster positions.
	this->makeFighter("zeta", 0, "Zeta", {colour(1, 1, 1), colour(2, 2, 2), colour(3, 3, 3)}, 1);
	this->makeFighter("alpha", 1, "Alpha", {});
	this->writeTwoStages();
	this->registerStandIn();
	ASSERT_NE(this->reachSelect(0, 1, 2, 0), nullptr);
	ASSERT_TRUE(this->confirmAndWaitForTheMatch());

	std::lock_guard<std::mutex> guard(this->launch.lock);

	EXPECT_EQ(this->launch.reports, (std::vector<std::wstring>{
		L"Generating data...", L"Loading P1's character (Zeta)", L"Loading P2's character (Alpha)",
	}));
	EXPECT_FALSE(this->launch.onMainThread);
	EXPECT_EQ(this->launch.returnScene, "char_select");
	EXPECT_TRUE(this->launch.saveReplay);
	// Copied out: the packed record's fields may sit unaligned.
	uint32_t stage = this->launch.params.stage, platforms = this->launch.params.platforms;

	EXPECT_EQ(stage, 0U);
	EXPECT_EQ(platforms, 0U);
	EXPECT_EQ(this->launch.types, (std::vector<std::string>{typeid(Zadoveva).name(), typeid(Character).name()}));
	EXPECT_EQ(this->launch.names, (std::vector<std::wstring>{L"Zeta", L"Alpha"}));
	// Zeta is at position 0 in palette 2, so its index is 131072; Alpha is at position 1 in
	// palette 0, so its index is just 1.
	EXPECT_EQ(this->launch.indexes, (std::vector<uint32_t>{0 | 2 << 16, 1}));
}

TEST_F(CharacterSelectThreadedTest, LaunchBuildsTheDemoFightersOfBothClasses)
{
	// The repository's own assets.
	this->workingDirectory.reset();

	int zadoveva = -1;
	int quellith = -1;
	std::wstring names[2];
	{
		auto roster = loadRoster();

		for (size_t i = 0; i < roster.size(); i++) {
			// The check for a negative value keeps the first fighter of each class; later ones do
			// not replace it.
			if (roster[i].classId == 1 && zadoveva < 0) {
				zadoveva = static_cast<int>(i);
				names[0] = roster[i].name;
			}
			if (roster[i].classId == 2 && quellith < 0) {
				quellith = static_cast<int>(i);
				names[1] = roster[i].name;
			}
		}
	}
	ASSERT_GE(zadoveva, 0);
	ASSERT_GE(quellith, 0);
	this->registerStandIn();
	ASSERT_NE(this->reachSelect(quellith, zadoveva, 0, 0), nullptr);
	ASSERT_TRUE(this->confirmAndWaitForTheMatch());

	std::lock_guard<std::mutex> guard(this->launch.lock);

	// The star fighter was put on the left, so her name, stored second, is expected first.
	EXPECT_EQ(this->launch.reports, (std::vector<std::wstring>{
		L"Generating data...", L"Loading P1's character (" + names[1] + L")", L"Loading P2's character (" + names[0] + L")",
	}));
	EXPECT_EQ(this->launch.types, (std::vector<std::string>{typeid(QuellithStar).name(), typeid(Zadoveva).name()}));
	EXPECT_EQ(this->launch.indexes, (std::vector<uint32_t>{static_cast<uint32_t>(quellith), static_cast<uint32_t>(zadoveva)}));
}

TEST_F(CharacterSelectThreadedTest, NothingToSelectIsRefusedOnTheLoadingScreen)
{
	struct Row {
		const char *what;
		bool visibleCharacter;
		nlohmann::json stages;
		std::string shown;
	};
	// A valid stage that loses one key, so that nothing else can be the cause of the refusal.
	auto noCredits = this->stage("Yard", colour(1, 1, 1), {{}});

	noCredits.erase("credits");

	const std::vector<Row> rows = {
		{"only a hidden character", false, nlohmann::json::array({this->stage("Yard", colour(1, 1, 1), {{}})}),
			"No character to select: no visible character in assets/characters"},
		{"no stage", true, nlohmann::json::array(), "No stage to select in assets/stages/list.json"},
		{"a stage without layout", true, nlohmann::json::array({this->stage("Yard", colour(1, 1, 1), {{}}), this->stage("Pier", colour(1, 1, 1), {})}),
			"Stage \"Pier\" has no platform layout"},
		{"a stage without a required key", true, nlohmann::json::array({noCredits}), "credits is missing"},
	};

	for (auto &row : rows) {
		SCOPED_TRACE(row.what);
		std::filesystem::remove_all("assets/characters");
		this->makeFighter("hidden", 0, "Hidden", {});
		// Overwrites the file that the line above created, this time with the hidden flag set.
		writeJson("assets/characters/hidden/chr.json", withKey(chr(0), "hidden", true));
		if (row.visibleCharacter)
			this->makeFighter("shown", 1, "Shown", {});
		this->writeStages(row.stages);
		// A row that loads after all, or never ends, yields "not failed", which matches none of
		// the expected texts.
		EXPECT_EQ(this->failureShown(), row.shown);
	}
}
