/*
 * Edits the request for an admission or its extension directly on the data module's treatment
 * record, and prints the authorisation guide from it. The professional can be typed as a code or
 * picked from a list; both write MEDICOSOL, and mostraMedico brings the list back in line whenever
 * the record or that field changes. BitBtn1Click stores the pending text, prepares the guide,
 * closes the window and then hands the document to mostraImpressao.
 */
#include "attendance/TratamentoProrrogacao.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/report/Document.h"
#include "platform/ui/NomesControles.h"
#include "prints/GuiaAutoriza1.h"
#include "ui_TratamentoProrrogacao.h"

TFrProrrogacao::TFrProrrogacao(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TratamentoProrrogacao>())
{
    m_ui->setupUi(this);
    ui::marcaEscopoProprio(this);
    w_Medico1 = m_ui->w_Medico1;
    DBMemo2 = m_ui->DBMemo2;
    MaskEdit1 = m_ui->MaskEdit1;
    MaskEdit2 = m_ui->MaskEdit2;
    BitBtn1 = m_ui->BitBtn1;
    CheckBox1 = m_ui->CheckBox1;
    const QString figura = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("figuras/print1.bmp"));
    if (QFileInfo::exists(figura)) BitBtn1->setIcon(QIcon(figura));

    // The request is typed on the data module's own source of the treatments.
    db::DataSource* fonte = DadosInternacao()->xInter2;
    // Column names are plain ASCII literals, which is what lets the loop below read them as
    // Latin-1.
    const struct {
        ui::DBEdit* edit;
        const char* campo;
    } campos[] = {{m_ui->DBEdit3, "MEDICOSOL"}, {m_ui->DBEdit4, "CODSERV1"}, {m_ui->DBEdit5, "CODSERV2"},
                  {m_ui->DBEdit6, "CODSERV3"},  {m_ui->DBEdit7, "DIARIA"}};
    for (const auto& c : campos) {
        c.edit->setDataSource(fonte);
        c.edit->setDataField(QLatin1String(c.campo));
    }
    for (ui::DBEdit* e : {m_ui->DBEdit4, m_ui->DBEdit5, m_ui->DBEdit6}) e->setMaxLength(8);

    // The active outpatient and emergency professionals, by name.
    w_Medico1->addItem(QString(), QVariant());
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE ATIVO = 'S' AND (AMB = 'S' OR EME = 'S') ORDER BY A_NOME"));
    try {
        for (q.open(); !q.eof(); q.next())
            w_Medico1->addItem(regra::tx(&q, "A_NOME").trimmed(), regra::inteiro(&q, "A_MEDICOS"));
    } catch (const db::Error&) {
        // Without the list the code is still typed.
    }
    // The activated signal comes from a choice of the user and not from setCurrentIndex, so
    // showing a record does not put it in edit. The blank first entry carries a null value, and
    // choosing it passes that null to MEDICOSOL.
    connect(w_Medico1, &QComboBox::activated, this, [this] {
        ui::runGuarded([this] {
            db::DataSet* p = DadosInternacao()->Inter2;
            if (m_mostrando || !p->active()) return;
            if (p->state() == db::State::Browse) p->edit();
            regra::poe(p, "MEDICOSOL", w_Medico1->currentData());
        });
    });
    connect(fonte, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraMedico(); }); });
    // Typing the code in DBEdit3 moves the list too, since both work on the same field. Changes to
    // other fields are ignored.
    connect(fonte, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && f->fieldName().compare(QLatin1String("MEDICOSOL"), Qt::CaseInsensitive) == 0) ui::runGuarded([this] { mostraMedico(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
}

TFrProrrogacao::~TFrProrrogacao() = default;

QList<TFrProrrogacao::Escolha> TFrProrrogacao::escolhas() const
{
    return {{m_ui->DBRadioGroup1, "TIPO"}, {m_ui->DBRadioGroup3, "TIPOFATURAMENTO_TISS"}};
}

// A code missing from the list, such as that of a professional no longer active, makes findData
// return -1 and the blank entry 0 is shown. The field itself keeps its code.
void TFrProrrogacao::mostraMedico()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    m_mostrando = true;
    const int i = p->active() && !regra::nulo(p, "MEDICOSOL") ? w_Medico1->findData(regra::inteiro(p, "MEDICOSOL")) : 0;
    w_Medico1->setCurrentIndex(i < 0 ? 0 : i);
    m_mostrando = false;
}

// Text still being typed is not yet in the record, so each box is committed first; one refusal
// stops the print and leaves the window open.
void TFrProrrogacao::BitBtn1Click()
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasPendingText() && !e->commit()) return;
    if (!m_guia) m_guia = std::make_unique<TGuiaAutoriza1>();
    // A date box left blank prints nothing, not its separators.
    const auto data = [](QLineEdit* e) { return e->text().contains(QRegularExpression(QStringLiteral("\\d"))) ? e->text() : QString(); };
    m_guia->dt_inicio = data(MaskEdit1);
    m_guia->dt_fim = data(MaskEdit2);
    // The document and the tick are taken while the window is still open. mostraImpressao is a
    // member of this page and is called after close(), so closing must not destroy the page at
    // once.
    const report::Document doc = m_guia->Prepara();
    const bool direto = CheckBox1->isChecked();
    // The window closes before the guide shows.
    if (QWidget* janela = window()) janela->close();
    if (mostraImpressao) mostraImpressao(doc, direto);
}
