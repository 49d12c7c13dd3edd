/*
 * Gathers the data of an admission or stay-extension request in a dialog, fills a guide object
 * with it and sends the resulting document to a viewer or printer. The professional's code field
 * and list keep each other in step, and the list is what the guide reads. The report button looks
 * up the professional, the diagnosis and the procedure names at that moment. The insurer of the
 * attendance current in the shared CPS1 decides which procedure table is searched, so that
 * attendance must be in place first.
 */
#include "inpatient/Cad_SolInterna.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "inpatient/GuiaAutoriza2.h"
#include "lookups/ConsultaCID.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "prints/CamposImpressao.h"
#include "ui_Cad_SolInterna.h"

namespace {

// The digits typed in a masked code field.
QString solInternaCodigo(const QLineEdit* e)
{
    // Separators and blanks of the mask are dropped: "1.01.01-2" gives "101012". An untouched
    // field gives an empty string, which BitBtn1Click takes as no procedure.
    QString r;
    for (const QChar ch : e->text())
        if (ch.isDigit()) r += ch;
    return r;
}

// Looks up a single value: binds each entry of `params` by name and returns `coluna` of the first
// row. No row gives an empty string, and the callers test for that.
QString solInternaLe(const QString& sql, const QVariantMap& params, const char* coluna)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QString() : impressao::texto(&q, coluna);
}

}  // namespace

TCad_SolInterna::TCad_SolInterna(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCad_SolInterna>())
{
    m_ui->setupUi(this);
    if (Dados() && Dados()->CorTitulo.isValid()) {
        QPalette p = m_ui->Panel1->palette();
        p.setColor(QPalette::Window, Dados()->CorTitulo);
        // The caption stays readable on any title colour: navy (0, 0, 128) has lightness 64, below
        // 128, and gets white text.
        p.setColor(QPalette::WindowText, Dados()->CorTitulo.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black));
        m_ui->Panel1->setPalette(p);
    }
    const QString figura = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("figuras/print1.bmp"));
    if (QFile::exists(figura)) m_ui->BitBtn1->setIcon(QIcon(figura));
    // Active professionals of the outpatient or emergency side, by name.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS WHERE ATIVO = 'S' AND (AMB = 'S' OR EME = 'S') ORDER BY A_NOME"));
    q.open();
    // The code goes along as item data, so the other methods find a professional by number and
    // need not parse the label.
    for (; !q.eof(); q.next())
        m_ui->w_Medico1->addItem(impressao::texto(&q, "A_NOME") + QStringLiteral(" - ") + impressao::texto(&q, "A_MEDICOS"),
                                 q.fieldByName(QStringLiteral("A_MEDICOS"))->asInteger());
    // Qt selects the first item added to an empty list; this leaves no professional chosen. The
    // list's signal is connected only afterwards, so Edit1 stays blank.
    m_ui->w_Medico1->setCurrentIndex(-1);
    connect(m_ui->BotaoCid, &QPushButton::clicked, this, ui::guarded([this] { BotaoCidClick(); }));
    connect(m_ui->Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Edit1Exit(); }));
    // setText does not emit editingFinished, so this does not run Edit1Exit in turn.
    connect(m_ui->w_Medico1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) m_ui->Edit1->setText(m_ui->w_Medico1->itemData(i).toString());
    });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TCad_SolInterna::~TCad_SolInterna() = default;

void TCad_SolInterna::BotaoCidClick()
{
    TConsultaCID* c = ConsultaCID();
    if (c->ShowCid10() != TConsultaCID::Escolheu) return;
    const QString cid = c->CID10().trimmed();
    if (!cid.isEmpty()) m_ui->w_Cid->setText(cid);
}

void TCad_SolInterna::Edit1Exit()
{
    const QString codigo = m_ui->Edit1->text().trimmed();
    if (codigo.isEmpty()) return;
    // A code that is not listed leaves the selection as it was.
    const int i = m_ui->w_Medico1->findData(codigo.toInt());
    if (i >= 0) m_ui->w_Medico1->setCurrentIndex(i);
}

void TCad_SolInterna::BitBtn1Click()
{
    // The guide is created once and reused, so values of the previous print must be cleared or
    // overwritten below.
    if (!m_guia) m_guia = new TGuiaAutoriza2(this);
    TGuiaAutoriza2& g = *m_guia;
    g.w_MedicoSol.clear();
    g.w_Cremeb.clear();
    const int i = m_ui->w_Medico1->currentIndex();
    if (i >= 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        q.setParam(QStringLiteral("MEDICO"), m_ui->w_Medico1->itemData(i).toInt());
        q.open();
        if (!q.isEmpty()) {
            g.w_MedicoSol = impressao::texto(&q, "A_NOME");
            g.w_Cremeb = impressao::texto(&q, "A_CREMEB") + QStringLiteral(" / ") + impressao::texto(&q, "UFCREMEB");
        }
    }
    g.w_Diaria = m_ui->w_Diaria->text();
    g.w_Memo1 = m_ui->Memo1->toPlainText();
    g.Prorrogacao = m_ui->w_Tipo->currentText() == QStringLiteral("Prorrogação");
    const QString cid = m_ui->w_Cid->text().trimmed();
    const QString descricao =
        cid.isEmpty() ? QString() : solInternaLe(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = CAST(:CID AS VARCHAR(60))"), {{QStringLiteral("CID"), cid}}, "DESCR");
    // The code is printed only when the CID table has a description for it; otherwise both fields
    // stay empty.
    g.w_CID = descricao.isEmpty() ? QString() : cid;
    g.w_Cid10 = descricao;
    const QString codigos[] = {solInternaCodigo(m_ui->w_Codigo1), solInternaCodigo(m_ui->w_Codigo2), solInternaCodigo(m_ui->w_Codigo3)};
    g.w_Codigos = guiaautoriza2::CodigoMascarado(codigos[0]) + QStringLiteral("     ") + guiaautoriza2::CodigoMascarado(codigos[1]) +
                  QStringLiteral("     ") + guiaautoriza2::CodigoMascarado(codigos[2]);
    // The names in the insurer's procedure table; a missing first code leaves the text starting with ", ".
    db::DataSet* cps = DadosAtendimento()->CPS1;
    db::Query* conv = DadosConvenios()->Convenio;
    conv->close();
    conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {impressao::texto(cps, "CONVENIO").toInt()});
    const int cbhpm = impressao::texto(conv, "TABCBHPM").toInt();
    // A non-zero TABCBHPM wins; with TABCBHPM empty or 0 and TABHON 5, the names come from table
    // 5.
    const int tabela = cbhpm != 0 ? cbhpm : impressao::texto(conv, "TABHON").toInt();
    g.w_NomeProcedimento.clear();
    for (int n = 0; n < 3; ++n) {
        if (codigos[n].isEmpty()) continue;
        const QString nome = solInternaLe(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = CAST(:CODIGO AS VARCHAR(20))"),
                                          {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("CODIGO"), codigos[n]}}, "A_NOME");
        // A code without a name in that table adds nothing here, though w_Codigos still carries
        // it.
        if (nome.isEmpty()) continue;
        g.w_NomeProcedimento += n == 0 ? nome : QStringLiteral(", ") + nome;
    }
    // Comes after all the assignments, since the document is built from the guide's fields.
    const report::Document doc = g.Documento();
    const bool direto = m_ui->CheckBox1->isChecked();
    if (mostraImpressao)
        mostraImpressao(doc, direto);
    else
        receita::mostra(doc, direto);
}
