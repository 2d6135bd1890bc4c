/*
 * Turns layout text into a tree of constant nodes when a Layout is built, and computes the
 * coordinate from that tree on each evaluation. Parsing checks the syntax and the property names
 * only. Widget names are looked up during evaluation, so an expression may name a widget that is
 * added later and counts it as 0 until then. Copies of a Layout share one tree, which works
 * because nodes are not changed after parsing.
 */
#include <cctype>
#include <cmath>
#include <sstream>
#include "Gui/Container.hpp"
#include "Gui/Exception.hpp"
#include "Gui/Layout.hpp"
#include "Gui/Loading/TextUtils.hpp"

namespace tgui
{
	enum class Property { X, Y, Width, Height, Right, Bottom };

	// The kind decides which fields count: value for Number and Percent, property for Self, Parent
	// and Named, name for Named alone. Negate fills only left; the four binary kinds fill both
	// sides.
	struct Layout::Node {
		enum class Kind { Number, Percent, Self, Parent, Named, Negate, Add, Subtract, Multiply, Divide };

		Kind kind = Kind::Number;
		float value = 0;
		Property property = Property::X;
		std::string name;
		std::shared_ptr<const Node> left;
		std::shared_ptr<const Node> right;
	};

	namespace
	{
		using Node = Layout::Node;
		using NodePtr = std::shared_ptr<const Node>;

		NodePtr makeNumber(Node::Kind kind, float value)
		{
			auto node = std::make_shared<Node>();

			node->kind = kind;
			node->value = value;
			return node;
		}

		bool parseProperty(const std::string &word, Property &out)
		{
			static const std::pair<const char *, Property> names[] = {
				{"x", Property::X}, {"left", Property::X}, {"y", Property::Y}, {"top", Property::Y},
				{"w", Property::Width}, {"width", Property::Width}, {"h", Property::Height},
				{"height", Property::Height}, {"right", Property::Right}, {"bottom", Property::Bottom}
			};

			for (auto &[name, property] : names)
				if (TextUtils::equalsIgnoreCase(word, name)) {
					out = property;
					return true;
				}
			return false;
		}

		/// Recursive descent over: sum := product (('+'|'-') product)*, product := unary (('*'|'/') unary)*,
		/// unary := '-' unary | '(' sum ')' | number ['%'] | reference
		class Parser {
		private:
			// Held by reference, so the text must outlive the parser.
			const std::string &_text;
			size_t _pos = 0;

			[[noreturn]] void _fail(const std::string &what) const
			{
				throw Exception("Invalid layout '" + this->_text + "': " + what);
			}

			// Moves _pos past white space as well, so a caller can read or step over the character
			// at _pos right afterwards. The end of the text reads as '\0'.
			char _peek()
			{
				while (this->_pos < this->_text.size() && std::isspace(static_cast<unsigned char>(this->_text[this->_pos])))
					this->_pos++;
				return this->_pos < this->_text.size() ? this->_text[this->_pos] : '\0';
			}

			static NodePtr _binary(Node::Kind kind, NodePtr left, NodePtr right)
			{
				auto node = std::make_shared<Node>();

				node->kind = kind;
				node->left = std::move(left);
				node->right = std::move(right);
				return node;
			}

			std::string _word()
			{
				size_t start = this->_pos;

				while (this->_pos < this->_text.size() &&
					(std::isalnum(static_cast<unsigned char>(this->_text[this->_pos])) || this->_text[this->_pos] == '_'))
					this->_pos++;
				return this->_text.substr(start, this->_pos - start);
			}

			NodePtr _sum()
			{
				NodePtr node = this->_product();

				// Folding each result into node groups from the left: "10-3-2" becomes (10-3)-2 =
				// 5, not 10-(3-2) = 9.
				for (char c = this->_peek(); c == '+' || c == '-'; c = this->_peek()) {
					this->_pos++;
					node = _binary(c == '+' ? Node::Kind::Add : Node::Kind::Subtract, node, this->_product());
				}
				return node;
			}

			NodePtr _product()
			{
				// Operands are gathered here before _sum sees them, so with a parent 300 wide
				// "100%-2*5" along X gives 300-10 = 290.
				NodePtr node = this->_unary();

				for (char c = this->_peek(); c == '*' || c == '/'; c = this->_peek()) {
					this->_pos++;
					node = _binary(c == '*' ? Node::Kind::Multiply : Node::Kind::Divide, node, this->_unary());
				}
				return node;
			}

			NodePtr _unary()
			{
				char c = this->_peek();

				if (c == '-') {
					this->_pos++;
					// The minus takes just the next unary, so "2*-3" works and "-2+5" is 3, not
					// -7.
					return _binary(Node::Kind::Negate, this->_unary(), nullptr);
				}
				if (c == '+') {
					this->_pos++;
					return this->_unary();
				}
				if (c == '(') {
					this->_pos++;

					NodePtr node = this->_sum();

					if (this->_peek() != ')')
						this->_fail("missing ')'");
					this->_pos++;
					return node;
				}
				if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
					return this->_number();
				if (c == '&' || std::isalpha(static_cast<unsigned char>(c)) || c == '_')
					return this->_reference();
				this->_fail(c ? std::string("unexpected '") + c + "'" : "unexpected end");
			}

			NodePtr _number()
			{
				const char *start = this->_text.c_str() + this->_pos;
				char *end = nullptr;
				// strtof relies on the terminator that c_str provides. It accepts exponents too,
				// so "1e2" reads as 100, while a number too large for a float becomes infinite and
				// is refused below.
				float value = std::strtof(start, &end);

				if (end == start || !std::isfinite(value))
					this->_fail("bad number");
				this->_pos += end - start;
				if (this->_peek() == '%') {
					this->_pos++;
					return makeNumber(Node::Kind::Percent, value);
				}
				return makeNumber(Node::Kind::Number, value);
			}

			NodePtr _reference()
			{
				auto node = std::make_shared<Node>();
				std::string target;

				if (this->_peek() == '&') {
					this->_pos++;
					target = "&";
				} else
					target = this->_word();
				// The dot decides the meaning: "w" is the widget's own width, while "w.h" is the
				// height of a widget named w.
				if (this->_peek() != '.') {
					// A bare property is the widget's own
					if (target == "&" || !parseProperty(target, node->property))
						this->_fail("'" + target + "' needs a property such as '.w'");
					node->kind = Node::Kind::Self;
					return node;
				}
				this->_pos++;
				// Called only to skip spaces. _word does not skip them and would return an empty
				// string for "boxes. w".
				this->_peek();
				if (!parseProperty(this->_word(), node->property))
					this->_fail("unknown property after '" + target + ".'");
				// The word parent is reserved in any case: it means the same as '&' and is not
				// looked up as a widget name.
				if (target == "&" || TextUtils::equalsIgnoreCase(target, "parent"))
					node->kind = Node::Kind::Parent;
				else {
					node->kind = Node::Kind::Named;
					node->name = target;
				}
				return node;
			}

		public:
			explicit Parser(const std::string &text) : _text(text) {}

			NodePtr parse()
			{
				NodePtr node = this->_sum();

				// _sum stops at the first character it cannot use, so "5 5" gets here with the
				// second 5 left over and must be refused.
				if (this->_peek() != '\0')
					this->_fail(std::string("unexpected '") + this->_text[this->_pos] + "'");
				return node;
			}
		};

		float propertyOf(const Widget &widget, Property property)
		{
			switch (property) {
			case Property::X:
				return widget.getPosition().x;
			case Property::Y:
				return widget.getPosition().y;
			case Property::Width:
				return widget.getSize().x;
			case Property::Height:
				return widget.getSize().y;
			case Property::Right:
				return widget.getPosition().x + widget.getSize().x;
			case Property::Bottom:
				return widget.getPosition().y + widget.getSize().y;
			}
			return 0;
		}

		float parentProperty(const Widget &owner, Property property)
		{
			const Container *parent = owner.getParent();
			// A widget without a parent sees a size of zero, so "100%" gives 0 until it is put in
			// a container.
			sf::Vector2f size = parent ? parent->getInnerSize() : sf::Vector2f{0, 0};

			switch (property) {
			case Property::Width:
			// Seen from the children, the parent starts at 0, so its right edge equals its width
			// and its bottom equals its height.
			case Property::Right:
				return size.x;
			case Property::Height:
			case Property::Bottom:
				return size.y;
			default:
				// The parent's own origin is the children's origin
				return 0;
			}
		}

		// The whole climb runs once for each spelling rule, so an exact match far up beats a
		// nearer one that differs in case. The pointer returned does not own the widget.
		const Widget *findNamed(const Widget &owner, const std::string &name)
		{
			// The nearest container up the tree that holds the name; exact spelling first
			for (bool exact : {true, false})
				for (const Container *scope = owner.getParent(); scope; scope = scope->getParent())
					if (auto found = scope->findWidget(name, exact))
						return found.get();
			return nullptr;
		}

		float evaluateNode(const Node &node, const Widget &owner, Layout::Axis axis)
		{
			switch (node.kind) {
			case Node::Kind::Number:
				return node.value;
			case Node::Kind::Percent:
				// The only place where the axis matters: "25%" in a parent of 400x200 is 100 along
				// X and 50 along Y.
				return node.value / 100 * parentProperty(owner, axis == Layout::Axis::X ? Property::Width : Property::Height);
			case Node::Kind::Self:
				return propertyOf(owner, node.property);
			case Node::Kind::Parent:
				return parentProperty(owner, node.property);
			case Node::Kind::Named: {
				const Widget *widget = findNamed(owner, node.name);

				return widget ? propertyOf(*widget, node.property) : 0;
			}
			case Node::Kind::Negate:
				return -evaluateNode(*node.left, owner, axis);
			case Node::Kind::Add:
				return evaluateNode(*node.left, owner, axis) + evaluateNode(*node.right, owner, axis);
			case Node::Kind::Subtract:
				return evaluateNode(*node.left, owner, axis) - evaluateNode(*node.right, owner, axis);
			case Node::Kind::Multiply:
				return evaluateNode(*node.left, owner, axis) * evaluateNode(*node.right, owner, axis);
			case Node::Kind::Divide: {
				float divisor = evaluateNode(*node.right, owner, axis);

				// Dividing by zero gives 0, which keeps infinity and NaN from this division out of
				// positions and sizes. The left side is not evaluated then.
				return divisor == 0 ? 0 : evaluateNode(*node.left, owner, axis) / divisor;
			}
			}
			return 0;
		}

		std::string numberText(float value)
		{
			std::ostringstream stream;

			// The stream's default keeps six significant digits, so 0.1234567 is written as
			// 0.123457 while the node holds the full value.
			stream << value;
			return stream.str();
		}
	}

	Layout::Layout() :
		Layout(0.f, 0)
	{
	}

	// The unnamed int keeps this private overload apart from the public template. Without it,
	// Layout(5.f) written outside the class would select this constructor and fail to compile.
	Layout::Layout(float value, int) :
		_node(makeNumber(Node::Kind::Number, value)),
		_text(numberText(value))
	{
	}

	// A bad expression throws before the object exists, so construction never leaves _node null,
	// and evaluate can follow it without a check.
	Layout::Layout(const std::string &expression) :
		_node(Parser(expression).parse()),
		_text(TextUtils::trim(expression))
	{
	}

	Layout::Layout(const char *expression) :
		Layout(std::string(expression))
	{
	}

	bool Layout::isConstant() const
	{
		return this->_node->kind == Node::Kind::Number;
	}

	float Layout::getValue() const
	{
		return this->isConstant() ? this->_node->value : 0;
	}

	float Layout::evaluate(const Widget &owner, Axis axis) const
	{
		return evaluateNode(*this->_node, owner, axis);
	}
}
