#ifndef EMBERLATTICE_TGUI_SIGNAL_HPP
#define EMBERLATTICE_TGUI_SIGNAL_HPP

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>
#include <SFML/System/String.hpp>
#include <SFML/System/Vector2.hpp>
#include "Gui/Exception.hpp"

namespace tgui
{
	class Widget;

	/// The item of a menu bar that was clicked, with the menu above it.
	struct MenuItemPath {
		sf::String item;
		std::vector<sf::String> hierarchy;
	};

	/// A named event of a widget. Handlers run synchronously, in connection order, each time the signal
	/// is emitted while it is enabled. A handler receives the bound arguments given at connection, followed
	/// by the signal's value when it accepts one (a float, a text, a bool, a position or a menu item).
	class Signal {
	public:
		/// What a signal carries to its handlers
		enum class Kind { None, Float, String, Bool, Vector2f, MenuItem };

	private:
		struct Connection {
			unsigned id;
			std::function<void(const void *)> call;
		};

		std::string _name;
		Kind _kind;
		bool _enabled = true;
		std::vector<Connection> _connections;

		static unsigned _nextId();

		template<typename T, typename F, typename Tuple>
		static std::function<void(const void *)> _caller(F &f, Tuple &bound)
		{
			using Applied = decltype(std::tuple_cat(std::declval<Tuple &>(), std::declval<std::tuple<const T &>>()));

			if constexpr (_applicable<F, Applied>(std::make_index_sequence<std::tuple_size_v<Applied>>{}))
				return [f, bound](const void *value) mutable {
					std::apply([&](auto &...args) { std::invoke(f, args..., *static_cast<const T *>(value)); }, bound);
				};
			else
				return nullptr;
		}

		template<typename F, typename Tuple, size_t... I>
		static constexpr bool _applicable(std::index_sequence<I...>)
		{
			return std::is_invocable_v<F &, std::add_lvalue_reference_t<std::tuple_element_t<I, Tuple>>...>;
		}

		template<typename F, typename Tuple>
		static std::function<void(const void *)> _plainCaller(F &f, Tuple &bound)
		{
			if constexpr (_applicable<F, Tuple>(std::make_index_sequence<std::tuple_size_v<Tuple>>{}))
				return [f, bound](const void *) mutable { std::apply([&](auto &...args) { std::invoke(f, args...); }, bound); };
			else
				return nullptr;
		}

		unsigned _add(std::function<void(const void *)> call);

	protected:
		/// Runs every handler with the value (of the signal's kind) when the signal is enabled
		void _emit(const void *value);

	public:
		Signal(std::string name, Kind kind) : _name(std::move(name)), _kind(kind) {}
		Signal(const Signal &) = delete;
		Signal &operator=(const Signal &) = delete;

		const std::string &getName() const { return this->_name; }
		Kind getKind() const { return this->_kind; }

		/// Connects a handler; returns its id. Throws tgui::Exception when the handler takes
		/// neither the bound arguments alone nor the bound arguments and the signal's value.
		template<typename F, typename... Args>
		unsigned connect(F &&handler, Args &&...args)
		{
			std::decay_t<F> f = std::forward<F>(handler);
			auto bound = std::make_tuple(std::forward<Args>(args)...);
			std::function<void(const void *)> call;

			switch (this->_kind) {
			case Kind::Float:
				call = _caller<float>(f, bound);
				break;
			case Kind::String:
				call = _caller<sf::String>(f, bound);
				break;
			case Kind::Bool:
				call = _caller<bool>(f, bound);
				break;
			case Kind::Vector2f:
				call = _caller<sf::Vector2f>(f, bound);
				break;
			case Kind::MenuItem:
				if (auto byItem = _caller<sf::String>(f, bound))
					call = [byItem](const void *value) { byItem(&static_cast<const MenuItemPath *>(value)->item); };
				else if (auto byPath = _caller<std::vector<sf::String>>(f, bound))
					call = [byPath](const void *value) { byPath(&static_cast<const MenuItemPath *>(value)->hierarchy); };
				break;
			case Kind::None:
				break;
			}
			if (!call)
				call = _plainCaller(f, bound);
			if (!call)
				throw Exception("The handler does not fit the signal '" + this->_name + "'");
			return this->_add(std::move(call));
		}

		/// Removes the handler with that id; false when it is not connected here
		bool disconnect(unsigned id);
		void disconnectAll();

		/// A disabled signal runs no handler when emitted
		void setEnabled(bool enabled) { this->_enabled = enabled; }
		bool isEnabled() const { return this->_enabled; }
	};

	/// A signal without value
	class SignalNone : public Signal {
	public:
		explicit SignalNone(std::string name) : Signal(std::move(name), Kind::None) {}
		/// Runs the handlers (when enabled), as the widget does
		void emit(const Widget *) { this->_emit(nullptr); }
	};

	/// A signal carrying one value of type T of the given kind
	template<typename T, Signal::Kind K>
	class SignalTyped : public Signal {
	public:
		explicit SignalTyped(std::string name) : Signal(std::move(name), K) {}
		/// Runs the handlers with the value (when enabled), as the widget does. The handlers get a copy,
		/// which stays valid should one of them destroy the widget that held the value.
		void emit(const Widget *, const T &value)
		{
			T copy = value;

			this->_emit(&copy);
		}
	};

	using SignalFloat = SignalTyped<float, Signal::Kind::Float>;
	using SignalString = SignalTyped<sf::String, Signal::Kind::String>;
	using SignalBool = SignalTyped<bool, Signal::Kind::Bool>;
	using SignalVector2f = SignalTyped<sf::Vector2f, Signal::Kind::Vector2f>;
	using SignalMenuItem = SignalTyped<MenuItemPath, Signal::Kind::MenuItem>;
}

#endif //EMBERLATTICE_TGUI_SIGNAL_HPP
