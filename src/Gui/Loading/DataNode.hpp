#ifndef EMBERLATTICE_TGUI_DATANODE_HPP
#define EMBERLATTICE_TGUI_DATANODE_HPP

#include <string>
#include <vector>

namespace tgui
{
	/// One section of a form or theme file: "Type.Name { Key = value; ... nested sections ... }".
	/// The whole file is a section without type whose children are its top-level sections.
	struct DataNode {
		struct Property {
			std::string key;
			/// The value as written, trimmed (quotes kept)
			std::string value;
			unsigned line;
		};

		std::string type;
		std::string name;
		unsigned line = 0;
		std::vector<Property> properties;
		std::vector<DataNode> children;

		/// Parses a whole text; errors throw tgui::Exception "source:line: reason"
		static DataNode parse(const std::string &text, const std::string &source);
		/// Reads and parses a file; a missing file throws tgui::Exception too
		static DataNode parseFile(const std::string &path);
	};
}

#endif //EMBERLATTICE_TGUI_DATANODE_HPP
