#pragma once
// A patient's past in one read-only text: every earlier attendance with its
// professional, complaints, examination, history, requested exams,
// diagnosis and treatment, then the patient's own anamnesis and the dated
// anamneses and evolutions of the physician's running record. Hosts call
// LoadProntuario when their history page shows or their patient changes.
#include <QtCore/QDateTime>
#include <QtCore/QMultiHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
namespace Ui {
class TfrProntuario;
}

class TfrProntuario : public QWidget {
    Q_OBJECT
public:
    explicit TfrProntuario(QWidget* parent = nullptr);
    ~TfrProntuario() override;

    // Builds the history of the patient (code as text) and shows it.
    void LoadProntuario(const QString& codigopac);
    // The title takes the shared title colour.
    void FrameEnter();

    QCheckBox* cbSoEspecialidade() const;
    QPlainTextEdit* w_ObsTotal() const;

private:
    std::unique_ptr<Ui::TfrProntuario> m_ui;
};

// The block of one attendance's header line ("Data:... CID: ... Atendimento nº ..."
// with " DICOM: " and the study when there is one).
QString CabecalhoAtendimentoProntuario(const QDateTime& data, const QString& cid, qlonglong codigo, qlonglong dicom);
// A requested exam as the history lists it: first character as stored, the rest in lower case.
QString ExameProntuario(const QString& procedimento);
// Lines of the patient's anamnesis, each longer one broken into pieces of 78 characters.
QStringList QuebraLinhasProntuario(const QString& texto, int largura = 78);

// The readings the history and the previous attendances share.
struct ExamesProntuario {
    QStringList linhas;   // "Exame Compl.......:" and the further requests under it
    qlonglong dicom = 0;  // the first request's study, else the appointment's
};
ExamesProntuario LeExamesProntuario(qlonglong codigocps, qlonglong marcacao);
// The patient's registry anamnesis in the lines the history shows; none when empty.
QStringList AnamneseProntuario(qlonglong codigopac);
// The dated anamneses and evolutions of every professional's running record of the patient.
QStringList EvolucoesProntuario(qlonglong codigopac);
// The lines of an attendance's eye examination (CPSOFTALMO); none without one.
QStringList ExameOftalmoProntuario(qlonglong codigocps);
// The patient's surgical bulletins by their attendance, newest first, each
// in its lines and ending with an empty one.
QMultiHash<qlonglong, QStringList> BoletinsProntuario(qlonglong codigopac);
// The specialties of a professional (DEFPROF1).
QStringList EspecialidadesProfissional(int medico);
