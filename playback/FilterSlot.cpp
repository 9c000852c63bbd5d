/*
 * Resolves a filter slot's name to an element factory name once, when the slot is made, by exact
 * factory name first and then by long name.
 */
#include "FilterSlot.h"

#include <gst/gst.h>

namespace {

QString findFactory(const QString& name) {
    // A blank or whitespace-only name yields an empty factory, so the slot reports itself empty.
    if (name.trimmed().isEmpty()) return {};
    if (GstElementFactory* exact = gst_element_factory_find(name.toLower().toUtf8().constData())) {
        const QString found = QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(exact)));
        gst_object_unref(exact);
        return found;
    }
    QString found;
    GList* factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    // The loop does not stop at a match, so when several factories share the long name, the last
    // one listed wins.
    for (GList* item = factories; item; item = item->next) {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        const char* longName = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME);
        if (longName && QString::fromUtf8(longName).compare(name, Qt::CaseInsensitive) == 0)
            found = QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
    }
    gst_plugin_feature_list_free(factories);
    return found;
}

}  // namespace

FilterSlot::FilterSlot(const QString& name) : name_(name), factory_(findFactory(name)) {}
