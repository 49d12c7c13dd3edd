/*
 * Drives the first fingerprint reader that libfprint finds, through its blocking calls. Enrolment
 * turns a finger into serialized bytes, and identification turns stored bytes back into prints,
 * leaves out those the device cannot use, and compares the rest with a live finger. The reader has
 * to be opened before either. Library errors become exceptions, while a finger that matches
 * nothing is -1.
 */
#include "platform/os/FingerprintLibfprint.h"

#include <fprint.h>

#include "platform/os/FingerprintReader.h"

namespace os {

namespace {

// Turns a libfprint error into the interface's exception and frees it.
[[noreturn]] void fail(GError* error, const char* what)
{
    // The message is copied before the error that owns it is freed. Without an error the text is
    // the plain description.
    std::string text = what;
    if (error) {
        text += ": ";
        text += error->message;
        g_error_free(error);
    }
    throw FingerprintError(text);
}

// Owns the prints added to it and releases them on each way out of identify(), including the
// exceptions.
struct PrintArray {
    GPtrArray* array = g_ptr_array_new_with_free_func(g_object_unref);
    ~PrintArray() { g_ptr_array_unref(array); }
};

class LibfprintReader : public FingerprintReader {
public:
    // Takes over the caller's reference to the context but adds its own to the device, which
    // belongs to the context's list.
    LibfprintReader(FpContext* context, FpDevice* device)
        : m_context(context), m_device(FP_DEVICE(g_object_ref(device)))
    {
    }

    ~LibfprintReader() override
    {
        // Closes without asking for an error, since a destructor must not throw. The device is
        // released before the context it came from.
        if (fp_device_is_open(m_device))
            fp_device_close_sync(m_device, nullptr, nullptr);
        g_object_unref(m_device);
        g_object_unref(m_context);
    }

    QString description() const override { return QString::fromUtf8(fp_device_get_name(m_device)); }

    void open() override
    {
        if (fp_device_is_open(m_device))
            return;
        GError* error = nullptr;
        if (!fp_device_open_sync(m_device, nullptr, &error))
            fail(error, "cannot open the fingerprint reader");
    }

    void close() override
    {
        if (!fp_device_is_open(m_device))
            return;
        GError* error = nullptr;
        if (!fp_device_close_sync(m_device, nullptr, &error))
            fail(error, "cannot close the fingerprint reader");
    }

    bool isOpen() const override { return fp_device_is_open(m_device); }

    QByteArray enrol() override
    {
        requireOpen();
        GError* error = nullptr;
        // The new print carries a floating reference, which the enrol call takes over, so it is
        // not released here.
        FpPrint* templ = fp_print_new(m_device);
        fp_print_set_finger(templ, FP_FINGER_UNKNOWN);
        FpPrint* print = fp_device_enroll_sync(m_device, templ, nullptr, nullptr, nullptr, &error);
        if (!print)
            fail(error, "the finger could not be enrolled");
        guchar* data = nullptr;
        gsize length = 0;
        const bool ok = fp_print_serialize(print, &data, &length, &error);
        // Released before the outcome is looked at, so a failed serialization does not leak it.
        g_object_unref(print);
        if (!ok)
            fail(error, "the enrolled finger could not be kept");
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(length));
        // The bytes were copied into the QByteArray above, so the library's buffer can go.
        g_free(data);
        return bytes;
    }

    int identify(const QList<QByteArray>& templates) override
    {
        requireOpen();
        PrintArray gallery;
        // Skipped templates shift the positions. With templates {foreign, A, B} the gallery is {A,
        // B} and indexOf {1, 2}, so a match on B at gallery position 1 returns 2.
        QList<int> indexOf; // position in the gallery -> position in templates
        for (qsizetype i = 0; i < templates.size(); ++i) {
            FpPrint* p = deserialize(templates[i]);
            if (!p)
                continue; // a template of another kind of reader can never match here
            g_ptr_array_add(gallery.array, p);
            indexOf << int(i);
        }
        // With nothing to compare, the answer comes at once and nobody is asked for a finger.
        if (gallery.array->len == 0)
            return -1;
        GError* error = nullptr;
        // A single candidate is verified even on devices that can identify. With several, a device
        // without identification throws, because each verification would need another touch.
        if (gallery.array->len == 1 || !fp_device_has_feature(m_device, FP_DEVICE_FEATURE_IDENTIFY)) {
            if (gallery.array->len != 1)
                throw FingerprintError("this fingerprint reader can only verify one finger at a time");
            // A finger that does not match is a successful call with matched false; a failed call
            // means that the read itself went wrong.
            gboolean matched = false;
            if (!fp_device_verify_sync(m_device, FP_PRINT(g_ptr_array_index(gallery.array, 0)), nullptr, nullptr,
                                       nullptr, &matched, nullptr, &error))
                fail(error, "the finger could not be read");
            return matched ? indexOf[0] : -1;
        }
        FpPrint* found = nullptr;
        if (!fp_device_identify_sync(m_device, gallery.array, nullptr, nullptr, nullptr, &found, nullptr, &error))
            fail(error, "the finger could not be read");
        if (!found)
            return -1;
        int result = -1;
        // The library may hand back the gallery's own print or an equal one, so both identity and
        // content are compared to find its position.
        for (guint i = 0; i < gallery.array->len; ++i)
            if (g_ptr_array_index(gallery.array, i) == found || fp_print_equal(found, FP_PRINT(g_ptr_array_index(gallery.array, i)))) {
                result = indexOf[int(i)];
                break;
            }
        g_object_unref(found);
        return result;
    }

    int match(const QByteArray& probe, const QList<QByteArray>& templates) const override
    {
        // libfprint matches only against a live finger; without one it can
        // tell no more than whether two templates are the same enrolment.
        FpPrint* p = deserialize(probe);
        if (!p)
            return -1;
        int result = -1;
        // Stops at the first equal template, so duplicates give the lowest index. Templates that
        // cannot be read are passed over.
        for (qsizetype i = 0; i < templates.size() && result < 0; ++i) {
            if (FpPrint* other = deserialize(templates[i])) {
                if (fp_print_equal(p, other))
                    result = int(i);
                g_object_unref(other);
            }
        }
        g_object_unref(p);
        return result;
    }

private:
    void requireOpen() const
    {
        if (!fp_device_is_open(m_device))
            throw FingerprintError("the fingerprint reader is not open");
    }

    // Gives null for bytes that are empty, damaged or from an incompatible device, so one unusable
    // template does not stop a whole identification. A print that is returned belongs to the
    // caller.
    FpPrint* deserialize(const QByteArray& bytes) const
    {
        if (bytes.isEmpty())
            return nullptr;
        GError* error = nullptr;
        FpPrint* p = fp_print_deserialize(reinterpret_cast<const guchar*>(bytes.constData()), gsize(bytes.size()),
                                          &error);
        if (!p) {
            // The error is dropped here rather than thrown, but it still has to be freed.
            g_clear_error(&error);
            return nullptr;
        }
        if (!fp_print_compatible(p, m_device)) {
            g_object_unref(p);
            return nullptr;
        }
        return p;
    }

    FpContext* m_context;
    FpDevice* m_device;
};

} // namespace

// Returns null when no device is found, which lets the caller tell a missing reader from a failing
// one. The device is not opened yet.
std::shared_ptr<FingerprintReader> openLibfprintReader()
{
    FpContext* context = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context); // owned by the context
    if (!devices || devices->len == 0) {
        g_object_unref(context);
        return nullptr;
    }
    // The context reference passes to the reader, whose destructor releases it; further devices in
    // the list are ignored.
    return std::make_shared<LibfprintReader>(context, FP_DEVICE(g_ptr_array_index(devices, 0)));
}

} // namespace os
