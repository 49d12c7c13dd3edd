/*
 * Shows a patient's note in a modal dialog, at most once in a row for the same patient.
 * MostraAvisoPaciente finds or creates the dialog under the calling window, and MostraAviso reads
 * the current record, compares its code with Hint and hands the filled dialog to exibe().
 */
#include "shell/xAviso.h"

#include <QtCore/QVariant>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <functional>
#include <memory>

#include "data/Dados.h"
#include "data/DadosPacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/text/Rtf.h"
#include "ui_xAviso.h"

TAviso::TAviso(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Aviso>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    w_Nome = m_ui->w_Nome;
    DBRichEdit1 = m_ui->DBRichEdit1;
    BitBtn1 = m_ui->BitBtn1;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because destroying the unique_ptr needs the complete Ui::Aviso, which the header
// only declares.
TAviso::~TAviso() = default;

std::function<void(TAviso&)>& TAviso::exibe()
{
    static std::function<void(TAviso&)> f = [](TAviso& aviso) { aviso.exec(); };
    return f;
}

bool TAviso::MostraAviso()
{
    TDados* d = Dados();
    if (!d || !DadosPacientes()->Paciente || !DadosPacientes()->Paciente->active() || DadosPacientes()->Paciente->isEmpty()) return false;
    db::DataSet& paciente = *DadosPacientes()->Paciente;
    const QString nota = paciente.fieldByName(QStringLiteral("OBSERVACAOMED"))->asString();
    if (nota.trimmed().isEmpty()) return false;
    const QString codigo = paciente.fieldByName(QStringLiteral("CODIGOPAC"))->asString();
    if (codigo == Hint) return false;
    // Only the last code is kept, so visiting A, B, A shows A's note twice if both have notes. A
    // blank note returns earlier and leaves Hint as it was.
    Hint = codigo;
    w_Nome->setText(paciente.fieldByName(QStringLiteral("A_NOME"))->asString());
    if (text::isRtf(nota))
        text::rtfToDocument(nota, DBRichEdit1->document());
    else
        DBRichEdit1->setPlainText(nota);
    if (auto& f = exibe()) f(*this);
    return true;
}

bool MostraAvisoPaciente(QWidget* chamador)
{
    // Searching direct children only keeps one dialog, and so one Hint, per calling window.
    auto* aviso = chamador ? chamador->findChild<TAviso*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!aviso) aviso = new TAviso(chamador);
    return aviso->MostraAviso();
}
