/*
 * Reads the text of a form or theme into a tree of sections in one forward pass. _section collects
 * the properties and children of one section in file order and calls itself for each nested one,
 * while _until cuts out names and values. Values stay as written, quotes and escapes included, for
 * a later conversion. An error throws with source and line, so the caller gets the whole tree or
 * nothing.
 */
#include <cctype>
#include <fstream>
#include <sstream>
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/TextUtils.hpp"

namespace tgui
{
	namespace
	{
		class Reader {
		private:
			const std::string &_text;
			const std::string &_source;
			size_t _pos = 0;
			unsigned _line = 1;

			[[noreturn]] void _fail(const std::string &what, unsigned line) const
			{
				throw Exception(this->_source + ":" + std::to_string(line) + ": " + what);
			}

			// Past the byte order mark, _pos moves only through here; stepping it directly would
			// lose line breaks and give wrong line numbers in errors.
			void _advance()
			{
				if (this->_text[this->_pos] == '\n')
					this->_line++;
				this->_pos++;
			}

			/// Skips the comment starting at the position, if any; returns whether there was one
			bool _skipComment()
			{
				if (this->_text.compare(this->_pos, 2, "//") == 0) {
					// The line break itself stays unread, so _until still notices a value that
					// lacks its ';' before a trailing comment.
					while (this->_pos < this->_text.size() && this->_text[this->_pos] != '\n')
						this->_advance();
					return true;
				}
				if (this->_text.compare(this->_pos, 2, "/*") != 0)
					return false;

				unsigned line = this->_line;
				size_t end = this->_text.find("*/", this->_pos + 2);

				if (end == std::string::npos)
					this->_fail("unterminated comment", line);
				while (this->_pos < end + 2)
					this->_advance();
				return true;
			}

			/// Skips white space and comments; returns the next character or '\0' at the end
			char _peek()
			{
				while (this->_pos < this->_text.size()) {
					if (std::isspace(static_cast<unsigned char>(this->_text[this->_pos])))
						this->_advance();
					else if (!this->_skipComment())
						return this->_text[this->_pos];
				}
				return '\0';
			}

			/// Reads up to (not including) one of the stop characters found outside quotes and brackets;
			/// comments become spaces. A value must end on its line unless brackets are open.
			std::string _until(const std::string &stops, unsigned line, bool value)
			{
				std::string result;
				// While a bracket is open, stop characters and line ends are ordinary text, which
				// lets a list run over several lines.
				int depth = 0;

				while (this->_pos < this->_text.size()) {
					char c = this->_text[this->_pos];

					if (c == '"') {
						result += c;
						this->_advance();
						while (this->_pos < this->_text.size() && this->_text[this->_pos] != '"' && this->_text[this->_pos] != '\n') {
							// A backslash is copied together with the character after it, so \"
							// does not end the string. The escape is resolved later by
							// Deserializer::toString.
							if (this->_text[this->_pos] == '\\' && this->_pos + 1 < this->_text.size()) {
								result += this->_text[this->_pos];
								this->_advance();
							}
							result += this->_text[this->_pos];
							this->_advance();
						}
						if (this->_pos >= this->_text.size() || this->_text[this->_pos] != '"')
							this->_fail("unterminated string", line);
					} else if (this->_skipComment()) {
						// The space keeps the words on both sides of the comment from running
						// together.
						result += ' ';
						continue;
					} else if (depth == 0 && stops.find(c) != std::string::npos)
						return result;
					else if (c == '(' || c == '[')
						depth++;
					else if (c == ')' || c == ']')
						depth--;
					else if (c == '\n' && value && depth == 0)
						this->_fail("missing ';'", line);
					result += c;
					this->_advance();
				}
				return result;
			}

			void _section(DataNode &node, bool topLevel)
			{
				for (char c = this->_peek(); ; c = this->_peek()) {
					unsigned line = this->_line;

					if (c == '\0') {
						if (!topLevel)
							this->_fail("missing '}' of the section opened here", node.line);
						return;
					}
					if (c == '}') {
						if (topLevel)
							this->_fail("unexpected '}'", line);
						this->_advance();
						return;
					}

					// ';' and '}' stop the name too, so a stray word before them is reported here
					// instead of swallowing the text that follows.
					std::string head = TextUtils::trim(this->_until("{=;}", line, false));

					if (this->_pos >= this->_text.size())
						this->_fail("unexpected end of file after '" + head + "'", line);
					if (head.empty())
						this->_fail(std::string("unexpected '") + this->_text[this->_pos] + "'", line);
					c = this->_text[this->_pos];
					if (c == '=') {
						this->_advance();

						std::string value = TextUtils::trim(this->_until(";}", line, true));

						if (this->_pos >= this->_text.size() || this->_text[this->_pos] != ';')
							this->_fail("missing ';' after the value of '" + head + "'", line);
						this->_advance();
						// An empty string written as "" passes, because its quotes are still part
						// of the value.
						if (value.empty())
							this->_fail("no value for '" + head + "'", line);
						// A repeated key is not refused: each occurrence is kept, in file order.
						node.properties.push_back({head, value, line});
					} else if (c == '{') {
						DataNode child;
						// "Button.Ok" gives the type Button and the name Ok; "Button" alone leaves
						// the name empty.
						auto parts = TextUtils::split(head, '.');

						this->_advance();
						// Needed before the recursion, which names this line when the closing '}'
						// is missing.
						child.line = line;
						child.type = parts[0];
						if (parts.size() > 2 || child.type.empty())
							this->_fail("bad section name '" + head + "'", line);
						if (parts.size() == 2) {
							try {
								child.name = Deserializer::toString(parts[1]);
							} catch (const Exception &e) {
								// toString knows no position, so its message is thrown again with
								// source and line.
								this->_fail(e.what(), line);
							}
						}
						this->_section(child, false);
						node.children.push_back(std::move(child));
					} else
						this->_fail("expected '=' or '{' after '" + head + "'", line);
				}
			}

		public:
			// Both strings are held by reference and must outlive the Reader.
			Reader(const std::string &text, const std::string &source) : _text(text), _source(source)
			{
				// The byte order mark that some editors write at the start of a UTF-8 file
				if (text.starts_with("\xEF\xBB\xBF"))
					this->_pos = 3;
			}

			DataNode read()
			{
				DataNode root;

				this->_section(root, true);
				return root;
			}
		};
	}

	DataNode DataNode::parse(const std::string &text, const std::string &source)
	{
		return Reader(text, source).read();
	}

	DataNode DataNode::parseFile(const std::string &path)
	{
		std::ifstream stream{path, std::ios::binary};
		std::stringstream buffer;

		if (!stream)
			throw Exception("Failed to open '" + path + "'");
		buffer << stream.rdbuf();
		return parse(buffer.str(), path);
	}
}
