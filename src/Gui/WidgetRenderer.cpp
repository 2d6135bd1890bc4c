/*
 * Reads and writes a property map that several renderers may share, and turns its variant values
 * into typed ones. Names are lowercased on both writing and reading, and the typed getters build
 * on getProperty, so case does not matter in them either. A value that is absent or of a type the
 * getter does not handle gives its default.
 */
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/WidgetRenderer.hpp"

namespace tgui
{
	void WidgetRenderer::setData(std::shared_ptr<RendererData> data)
	{
		// Null is replaced by fresh empty data, so _data is never null and the other methods can
		// dereference it unchecked.
		this->_data = data ? std::move(data) : std::make_shared<RendererData>();
	}

	void WidgetRenderer::setProperty(const std::string &name, RendererData::Value value)
	{
		this->_data->properties[TextUtils::toLower(name)] = std::move(value);
	}

	RendererData::Value WidgetRenderer::getProperty(const std::string &name) const
	{
		auto it = this->_data->properties.find(TextUtils::toLower(name));

		return it == this->_data->properties.end() ? RendererData::Value{} : it->second;
	}

	Color WidgetRenderer::getColorProperty(const std::string &name) const
	{
		auto value = this->getProperty(name);

		if (auto color = std::get_if<Color>(&value))
			return *color;
		if (auto text = std::get_if<std::string>(&value))
			return Color(*text);
		return {};
	}

	float WidgetRenderer::getNumberProperty(const std::string &name, float fallback) const
	{
		// Only a stored float matches. A number kept as text gives the fallback, unlike a colour,
		// which getColorProperty parses from text.
		auto value = this->getProperty(name);
		auto number = std::get_if<float>(&value);

		return number ? *number : fallback;
	}

	Borders WidgetRenderer::getBordersProperty(const std::string &name) const
	{
		auto value = this->getProperty(name);

		if (auto borders = std::get_if<Borders>(&value))
			return *borders;
		if (auto number = std::get_if<float>(&value))
			return Borders(*number);
		return {};
	}

	Texture WidgetRenderer::getTextureProperty(const std::string &name) const
	{
		auto value = this->getProperty(name);
		auto texture = std::get_if<Texture>(&value);

		return texture ? *texture : Texture();
	}

	std::shared_ptr<RendererData> WidgetRenderer::getSectionProperty(const std::string &name) const
	{
		auto value = this->getProperty(name);
		auto section = std::get_if<std::shared_ptr<RendererData>>(&value);

		return section ? *section : nullptr;
	}
}
