#pragma once

#include "reports/engine/PageStream.h"
#include "reports/engine/PageStreamWriter.h"
#include "reports/engine/TPageBase.h"

namespace reports::engine {

enum StreamMode { smMemory, smFile, smUser };
enum AccuracyMethod { amPositioning, amAppearance };

// Records a job's pages into a page stream instead of drawing them. Text is measured on the
// printer, or, with no printer installed, on the screen of the window that owns the recorder.
class TPageRecorder : public TPageBase {
public:
    // `ownerScreen` measures for the owner window; null for a recorder without one.
    explicit TPageRecorder(PageDevice *printer, PageDevice *ownerScreen = nullptr);

    StreamMode GetStreamMode() const { return m_streamMode; }
    void SetStreamMode(StreamMode mode) { m_streamMode = mode; }
    const std::string &FileName() const { return m_fileName; }
    void SetFileName(const std::string &name) { m_fileName = name; }
    // The caller's stream, for smUser (the recorder does not own it).
    void SetStream(PageStreamBytes *stream) { m_userStream = stream; }
    // The stream of the last job (smMemory and smUser; for smFile until it is written).
    const PageStreamBytes &Stream() const;
    AccuracyMethod GetAccuracyMethod() const { return m_accuracy; }
    void SetAccuracyMethod(AccuracyMethod method) { m_accuracy = method; }

    DeviceInfo Device() const override;
    void CopyRect(double x1, double y1, double x2, double y2) override;

protected:
    bool prepareJob() override;
    PageDevice *measuringDevice() override;
    bool startDocument() override;
    void finishDocument(bool discard) override;
    void startOutputPage(bool firstOutputPage) override;
    void endOutputPage() override;
    PageOperations *output() override { return m_writer.get(); }
    void outputText(PageOperations &out, TextAnchor anchor, double y, const std::string &text,
                    double x) override;

private:
    PageStreamBytes &target();
    bool onScreen() const;

    PageDevice *m_printer;
    PageDevice *m_ownerScreen;
    StreamMode m_streamMode = smMemory;
    std::string m_fileName;
    PageStreamBytes *m_userStream = nullptr;
    PageStreamBytes m_memory;
    AccuracyMethod m_accuracy = amPositioning;
    std::unique_ptr<PageStreamWriter> m_writer;
};

} // namespace reports::engine
