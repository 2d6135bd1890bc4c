/*
 * Runs the editor from start-up to shut-down around one loop. An iteration steps and draws the
 * preview, dispatches window events and then script events, draws the form over the world,
 * displays the result and last looks at quitRequest. Real and scripted events share one path
 * through EventDispatch, which keeps the button state that handleMouseEvent needs to start and end
 * drags. Closing the window and the quit callback merely raise quitRequest, and handleQuitRequest
 * decides between closing at once and asking about the open file.
 */
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Mouse.hpp>
#include "Gui/Font.hpp"
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/ChildWindow.hpp"
#include "Gui/Widgets/Panel.hpp"
#include "LibCore/Dialogs/FallbackFonts.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/Os/CrashHandler.hpp"
#include "LibCore/Resources/FatalError.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Script/ScriptRunner.hpp"
#include "LibCore/Utils.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorShell.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "FrameDataEditor/MenuHooks.hpp"
#include "FrameDataEditor/ShellState.hpp"

namespace Emberlattice
{
	namespace
	{
		/// What the script runner sees as the scene: the editor has one screen.
		std::string editorScene()
		{
			return "editor";
		}

		sf::View guiView(unsigned width, unsigned height)
		{
			return sf::View(sf::FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
		}

		/// The editor's reaction to one window event, after the GUI has had it.
		struct EventDispatch {
			tgui::Gui &gui;
			std::unique_ptr<EditableObject> &object;
			bool held = false;
			/// The left button as the script's own events hold it: they never move the real mouse.
			bool scriptLeftDown = false;

			void scripted(const sf::Event &event)
			{
				// The flag must change before the dispatch reads it: otherwise a scripted release
				// would still count as held, and the drag would last until a later event.
				bool left = (event.type == sf::Event::MouseButtonPressed || event.type == sf::Event::MouseButtonReleased) &&
					event.mouseButton.button == sf::Mouse::Left;

				if (left)
					this->scriptLeftDown = event.type == sf::Event::MouseButtonPressed;
				(*this)(event);
			}

			void operator()(const sf::Event &event)
			{
				// The GUI comes first because a press on a box button or a handle sets canDrag and
				// the edge flags, which handleMouseEvent then keeps or clears.
				this->gui.handleEvent(event);
				switch (event.type) {
				case sf::Event::Closed:
					quitRequest = true;
					break;
				case sf::Event::KeyPressed:
					if (shortcutAllowed(event.key, this->gui))
						handleKeyPress(event.key, this->object, this->gui);
					break;
				case sf::Event::Resized:
					// Both views are set anew, since a view keeps its old size and would be
					// stretched over the new window. Integer halves keep the centres on whole
					// pixels: a width of 1281 gives 640 here.
					this->gui.setView(sf::View(
						sf::Vector2f(static_cast<float>(event.size.width / 2), static_cast<float>(event.size.height / 2)),
						sf::Vector2f(static_cast<float>(event.size.width), static_cast<float>(event.size.height))
					));
					game->screen->setView(editorWorldView(event.size.width, event.size.height));
					break;
				default:
					// Either source can hold the button. The real mouse stays up during a scripted
					// press, so asking it alone would end a scripted drag at the next event.
					handleMouseEvent(event, this->held, this->scriptLeftDown || sf::Mouse::isButtonPressed(sf::Mouse::Left), this->gui, this->object);
					break;
				}
			}
		};

		/// The dispatch of the running loop, for the events a script delivers; null outside run.
		EventDispatch *activeDispatch = nullptr;

		void deliverScriptEvent(const sf::Event &event)
		{
			if (activeDispatch)
				activeDispatch->scripted(event);
		}
	}

	void quitCallback()
	{
		quitRequest = true;
	}

	sf::View editorWorldView(unsigned width, unsigned height)
	{
		// At 1280 x 720 the centre is (540, -300), so the view spans x from -100 to 1180 and y
		// from -660 to 60. This puts the origin where the "Boxes" panel has it, and the buttons
		// lie over the drawn sprite.
		return sf::View(
			sf::Vector2f(static_cast<float>(width / 2) - 100, -300),
			sf::Vector2f(static_cast<float>(width), static_cast<float>(height))
		);
	}

	bool advancePreview(EditableObject &object, tgui::Slider &progress)
	{
		timer++;
		if (timer < updateTimer && !updateAnyway)
			return false;
		object.update();
		updateAnyway = false;
		progress.setValue(static_cast<float>(object._animation));
		// Subtracting keeps the fraction: with updateTimer at 1.5, two updates fall in three
		// iterations. A single step while paused subtracts infinity, and timer then stays at minus
		// infinity until a speed change sets it back to 0.
		timer -= updateTimer;
		return true;
	}

	void handleMouseEvent(const sf::Event &event, bool &held, bool leftDown, tgui::Gui &gui, std::unique_ptr<EditableObject> &object)
	{
		// This runs before the press is handled, so a new press counts even if the button is
		// already up again. A release that brought no event of its own is noticed here at the next
		// one.
		held = held && leftDown;
		if (event.type == sf::Event::MouseButtonPressed && event.mouseButton.button == sf::Mouse::Left) {
			dragStart = false;
			mouseStart = {event.mouseButton.x, event.mouseButton.y};
			lastMouse = mouseStart;
			held = true;
		}
		// On a left press held is already true here, so the flags the GUI has just set for this
		// press survive.
		if (!held) {
			canDrag = false;
			dragUp = false;
			dragDown = false;
			dragLeft = false;
			dragRight = false;
		}
		if (event.type == sf::Event::MouseMoved && held && canDrag)
			handleDrag(gui, object, event.mouseMove.x, event.mouseMove.y);
	}

	void openQuitConfirm(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, sf::Window &window)
	{
		auto confirm = Utils::openWindowWithFocus(gui, 260, 90, "QuitConfirm");
		// The handlers belong to widgets inside the window, so a shared pointer in them would keep
		// the window alive in a cycle.
		std::weak_ptr<tgui::ChildWindow> weak = confirm;
		// The address of the owning pointer is kept, not the object's, so that Yes saves the file
		// open at that moment. The pointer must outlive the form.
		auto *o = &object;
		auto *w = &window;

		confirm->loadWidgetsFromFile("assets/gui/quitConfirm.gui");
		formWidget<tgui::Button>(*confirm, "Yes")->connect("Clicked", [weak, o, w] {
			// A file command may have run while the question was shown: no file left, nothing to save.
			if (!*o) {
				w->close();
				return;
			}
			if (loadedPath.empty())
				loadedPath = Utils::saveFileDialog("Save framedata", "assets", frameDataFilters()).string();
			// Still empty means that no path was chosen: the question closes and the editor stays
			// open.
			if (loadedPath.empty()) {
				if (auto window = weak.lock())
					window->close();
				return;
			}
			// When the write reports failure, both the question and the editor stay open.
			if (writeFrameDataFile(**o, loadedPath))
				w->close();
		});
		formWidget<tgui::Button>(*confirm, "No")->connect("Clicked", [w] {
			w->close();
		});
		formWidget<tgui::Button>(*confirm, "Cancel")->connect("Clicked", [weak] {
			if (auto window = weak.lock())
				window->close();
		});
	}

	void handleQuitRequest(tgui::Gui &gui, std::unique_ptr<EditableObject> &object, sf::Window &window)
	{
		if (!quitRequest)
			return;
		if (!object) {
			window.close();
			return;
		}
		// Cleared before asking, so that Cancel leaves no request pending. A second request while
		// the question is open finds the window and adds none.
		quitRequest = false;
		if (!gui.get<tgui::ChildWindow>("QuitConfirm"))
			openQuitConfirm(gui, object, window);
	}

	void drawWorld(const sf::Sprite &background, EditableObject *object, tgui::Slider &progress)
	{
		game->screen->clear(sf::Color::Black);
		game->screen->draw(background);
		if (object) {
			// Playback steps before the drawing, so the picture and the slider show the same
			// frame.
			advancePreview(*object, progress);
			object->render();
		}
	}

	void run(ScriptRunner *script)
	{
		game->screen = std::make_unique<Screen>("Frame data editor");
		game->screen->setFramerateLimit(60);

		// Declared before the GUI because handlers in the form refer to this pointer: when an
		// exception unwinds the function, the GUI goes first.
		std::unique_ptr<EditableObject> object;
		auto gui = std::make_unique<tgui::Gui>(*game->screen);
		auto icon = std::make_unique<sf::Image>();
		auto texture = std::make_unique<sf::Texture>();
		auto background = std::make_unique<sf::Sprite>();

		texture->loadFromFile("assets/stages/editor.png");
		background->setTexture(*texture, true);
		background->setPosition(-50, -600);
		background->setScale(1, 1);
		if (icon->loadFromFile("assets/editorIcon.png"))
			game->screen->setIcon(icon->getSize().x, icon->getSize().y, icon->getPixelsPtr());
		gui->loadWidgetsFromFile("assets/gui/editor.gui");

		auto panel = formWidget<tgui::Panel>(*gui->getContainer(), "Panel1");
		auto animPanel = formWidget<tgui::Panel>(*panel, "AnimPanel");
		auto progress = formWidget<tgui::Slider>(*panel, "Progress");
		auto size = game->screen->getSize();

		gui->setView(guiView(size.x, size.y));
		placeGuiHooks(*gui, object);
		game->screen->setView(editorWorldView(size.x, size.y));

		EventDispatch dispatch{*gui, object};
		// The script's events reach this loop's dispatch only while it exists, also when an exception ends it.
		std::unique_ptr<EventDispatch *, void (*)(EventDispatch **)> active(&activeDispatch, [](EventDispatch **slot) { *slot = nullptr; });

		activeDispatch = &dispatch;

		while (game->screen->isOpen()) {
			if (script)
				script->beforeStep();
			drawWorld(*background, object.get(), *progress);

			sf::Event event;

			while (game->screen->pollEvent(event))
				dispatch(event);
			while (script && script->pollEvent(event))
				dispatch.scripted(event);
			gui->draw();
			// The script gets the screen with world and form drawn but not yet displayed.
			if (script)
				script->afterRender(*game->screen);
			game->screen->display();
			handleQuitRequest(*gui, object, *game->screen);
		}
		// Script delivery is cut off first, while the GUI and the object behind the dispatch still
		// exist. The background goes before its texture, to which an SFML sprite only points, and
		// the GUI before the object its handlers refer to.
		active.reset();
		progress.reset();
		animPanel.reset();
		panel.reset();
		background.reset();
		texture.reset();
		icon.reset();
		gui.reset();
		object.reset();
	}

	int editorMain(int, char **)
	{
		// Outlives the fatal box, which the script answers too.
		std::unique_ptr<ScriptRunner> script;
		int code = 0;

		Os::CrashHandler::install("crash_%s.dmp", "%Y%m%d%H%M%S", "Fatal exception caught.");
		tgui::setGlobalFontFallbacks(Dialogs::fallbackFontPaths());
		try {
			// The pointer is not kept here: the lines below rely on the constructor having set
			// game.
			new Game("./editor.log");
			game->logger.info("Starting editor.");
			script = ScriptRunner::fromEnvironment({deliverScriptEvent, editorScene, nullptr});
			if (script)
				script->check();
			run(script.get());
			game->logger.info("Goodbye !");
		} catch (std::exception &e) {
			showFatalError(e.what());
			code = 1;
		}
		// Both endings pass here. The script is destroyed only on return, after the context is
		// gone.
		delete game;
		game = nullptr;
		return code;
	}
}
