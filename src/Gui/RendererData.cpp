/*
 * Turns a parsed section into a map of typed properties. For each property, fromNode lower-cases
 * the key and lets convert choose the kind of value, first by a leading "&" in the text and then
 * by the key. Nested sections are built the same way, with the same references, and land in the
 * same map.
 */
#include <filesystem>
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/RendererData.hpp"

namespace tgui
{
	namespace
	{
		bool endsWith(const std::string &text, const std::string &suffix)
		{
			return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
		}

		RendererData::Value convert(const std::string &key, const std::string &value, const std::string &baseDir,
			const std::map<std::string, std::shared_ptr<RendererData>> &references)
		{
			// Tested before the key, so a reference works under any key, even one that ends in
			// "color".
			if (value.starts_with('&')) {
				auto it = references.find(TextUtils::toLower(TextUtils::trim(value.substr(1))));

				if (it == references.end())
					throw Exception("unknown renderer reference '" + value + "'");
				// The pointer is shared, so later changes to the referenced data show here too.
				return it->second;
			}
			if (endsWith(key, "color"))
				return Deserializer::toColor(value);
			if (key == "borders" || key == "padding")
				return Deserializer::toBorders(value);
			if (key.starts_with("texture")) {
				std::string path = Deserializer::toString(value);

				if (path.empty() || TextUtils::toLower(path) == "none")
					return Texture();
				// An absolute path replaces baseDir when joined, and an empty baseDir leaves the
				// path as written.
				return Texture((std::filesystem::path(baseDir) / path).string());
			}

			float number;

			// "12" becomes a number; "12px" does not parse as a whole and goes on as text.
			if (TextUtils::parseFloat(value, number))
				return number;
			return Deserializer::toString(value);
		}
	}

	std::shared_ptr<RendererData> RendererData::fromNode(const DataNode &node, const std::string &source,
		const std::string &baseDir, const std::map<std::string, std::shared_ptr<RendererData>> &references)
	{
		auto data = std::make_shared<RendererData>();

		for (auto &property : node.properties) {
			std::string key = TextUtils::toLower(property.key);

			try {
				data->properties[key] = convert(key, property.value, baseDir, references);
			} catch (const Exception &e) {
				throw Exception(source + ":" + std::to_string(property.line) + ": " + property.key + ": " + e.what());
			}
		}
		// Sections come after the properties, so one with the same key replaces the property. The
		// call stays outside the try block because nested errors already carry their source and
		// line.
		for (auto &child : node.children)
			data->properties[TextUtils::toLower(child.type)] = fromNode(child, source, baseDir, references);
		return data;
	}
}
