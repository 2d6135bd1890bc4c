/*
 * Connects one render target to a tree of widgets under a root container. Event positions arrive
 * in pixels, are mapped through the Gui's view and go to the root, whose state then tells the
 * caller whether the interface took the event. Drawing uses the same view, so what is seen and
 * what is hit agree. Most other methods forward to the root, which is shared and can outlive the
 * Gui.
 */
#include "Gui/Batch.hpp"
#include "Gui/Gui.hpp"

namespace tgui
{
	class Gui::RootContainer : public Container {
	private:
		const Gui *_gui;

	public:
		explicit RootContainer(const Gui &gui) :
			Container("RootContainer", std::make_unique<WidgetRenderer>()),
			_gui(&gui)
		{
		}

		/// The root may outlive its Gui through getContainer
		void detach()
		{
			this->_gui = nullptr;
		}

		sf::Vector2f getSize() const override
		{
			// Once detached, the root reports a zero size instead of reading the view of a
			// destroyed Gui.
			return this->_gui ? this->_gui->_view.getSize() : sf::Vector2f{0, 0};
		}

		bool isBelowMouse(sf::Vector2f pos) const
		{
			return this->_widgetAt(pos) != nullptr;
		}

		void draw(sf::RenderTarget &target, sf::RenderStates states) const override
		{
			this->_drawChildren(target, states);
		}
	};

	Gui::Gui() :
		_root(std::make_shared<RootContainer>(*this))
	{
	}

	Gui::Gui(sf::RenderTarget &target) :
		Gui()
	{
		this->setTarget(target);
	}

	Gui::~Gui()
	{
		this->_root->detach();
	}

	void Gui::setTarget(sf::RenderTarget &target)
	{
		this->_target = &target;
		// An 800x600 target gives a view from (0, 0) to (800, 600). It replaces a view set earlier
		// and does not follow later resizes of the target.
		this->_view = sf::View(sf::FloatRect(0, 0, static_cast<float>(target.getSize().x), static_cast<float>(target.getSize().y)));
	}

	void Gui::setView(const sf::View &view)
	{
		this->_view = view;
	}

	bool Gui::handleEvent(sf::Event event)
	{
		auto toView = [this](int x, int y) {
			return this->_target ? this->_target->mapPixelToCoords({x, y}, this->_view) : sf::Vector2f(static_cast<float>(x), static_cast<float>(y));
		};
		// A widget's handler could destroy this Gui while the event is handled. The local share
		// keeps the root alive, and the mouse cases use only root and pos after the dispatch.
		std::shared_ptr<RootContainer> root = this->_root;

		switch (event.type) {
		case sf::Event::MouseMoved: {
			sf::Vector2f pos = toView(event.mouseMove.x, event.mouseMove.y);

			root->mouseMoved(pos);
			return root->isBelowMouse(pos);
		}
		case sf::Event::MouseButtonPressed: {
			if (event.mouseButton.button != sf::Mouse::Left)
				return false;

			sf::Vector2f pos = toView(event.mouseButton.x, event.mouseButton.y);

			root->leftMousePressed(pos);
			// Tested after the press was handled, so the answer reflects the widgets as the
			// handlers left them.
			return root->isBelowMouse(pos);
		}
		case sf::Event::MouseButtonReleased: {
			if (event.mouseButton.button != sf::Mouse::Left)
				return false;

			sf::Vector2f pos = toView(event.mouseButton.x, event.mouseButton.y);

			root->leftMouseReleased(pos);
			root->leftMouseButtonNoLongerDown();
			return root->isBelowMouse(pos);
		}
		case sf::Event::MouseWheelScrolled:
			if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
				return false;
			return root->mouseWheelScrolled(event.mouseWheelScroll.delta, toView(event.mouseWheelScroll.x, event.mouseWheelScroll.y));
		case sf::Event::MouseLeft:
			root->mouseNoLongerOnWidget();
			return false;
		case sf::Event::KeyPressed:
			// Tab counts as used even when no widget could take the focus, because the result of
			// focusNextWidget is not looked at.
			if (event.key.code == sf::Keyboard::Tab && this->_tabKeyUsageEnabled) {
				this->focusNextWidget();
				return true;
			}
			root->keyPressed(event.key);
			return root->getFocusedChild() != nullptr;
		case sf::Event::TextEntered:
			root->textEntered(event.text.unicode);
			return root->getFocusedChild() != nullptr;
		default:
			return false;
		}
	}

	void Gui::draw()
	{
		if (!this->_target)
			return;

		sf::View previous = this->_target->getView();

		this->_target->setView(this->_view);
		{
			// The whole form in a few draw calls
			Batch batch(*this->_target);

			this->_root->draw(*this->_target, sf::RenderStates::Default);
		}
		// The inner scope has ended the batch by now, so whatever it does on destruction still
		// happens under the Gui's view.
		this->_target->setView(previous);
	}

	void Gui::add(const Widget::Ptr &widget, const std::string &name)
	{
		this->_root->add(widget, name);
	}

	bool Gui::remove(const Widget::Ptr &widget)
	{
		return this->_root->remove(widget);
	}

	void Gui::removeAllWidgets()
	{
		this->_root->removeAllWidgets();
	}

	Widget::Ptr Gui::get(const std::string &name) const
	{
		return this->_root->get(name);
	}

	const std::vector<Widget::Ptr> &Gui::getWidgets() const
	{
		return this->_root->getWidgets();
	}

	std::vector<sf::String> Gui::getWidgetNames() const
	{
		return this->_root->getWidgetNames();
	}

	Container::Ptr Gui::getContainer() const
	{
		return this->_root;
	}

	void Gui::loadWidgetsFromFile(const std::string &path, bool replaceExisting)
	{
		this->_root->loadWidgetsFromFile(path, replaceExisting);
	}

	void Gui::unfocusAllWidgets()
	{
		if (auto focused = this->_root->getFocusedChild())
			focused->setFocused(false);
	}

	bool Gui::focusNextWidget()
	{
		return this->_root->focusNextWidget();
	}

	void Gui::setFont(const Font &font)
	{
		this->_root->setFont(font);
	}

	Font Gui::getFont() const
	{
		return this->_root->getFont();
	}
}
