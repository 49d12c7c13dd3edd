#include "clinical_documents/xTipoTransporteREG.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Referencia.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xTipoTransporteREG.h"

namespace {

// The columns the dialog edits as single lines, in the order of its grid.
const QStringList& tipoTransporteColunas()
{
    static const QStringList c{QStringLiteral("FDESTINOREGULACAO"), QStringLiteral("FSOLICITADOREGULACAO"),
                               QStringLiteral("FPAS"),  QStringLiteral("FPAD"),  QStringLiteral("FPAM"),
                               QStringLiteral("FFC"),   QStringLiteral("FFR"),   QStringLiteral("FTEMP"),
                               QStringLiteral("FSATURACAO"), QStringLiteral("FO2"), QStringLiteral("FHGT"),
                               QStringLiteral("FGLASGOW"), QStringLiteral("FRESPVERBAL"), QStringLiteral("FRESPMOTORA"),
                               QStringLiteral("FPESO")};
    return c;
}

QVariant tipoTransporteTexto(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

}  // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm3>())
{
    m_ui->setupUi(this);
    MemoAntibioticos = m_ui->MemoAntibioticos;
    MemoMedicamentos = m_ui->MemoMedicamentos;
    e_FTRANSPORTE = m_ui->e_FTRANSPORTE;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BotaoImpressora = m_ui->BotaoImpressora;
    m_pagina1 = new TFichaReferencia(this);
    m_pagina2 = new TFichaReferencia2(this);
    mostraImpressao = [this](const report::Document& doc) {
        report::PreviewDialog p(doc, this);
        p.exec();
    };
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    // "Impressora" closes without storing.
    connect(BotaoImpressora, &QPushButton::clicked, this, &QDialog::reject);
}

TForm3::~TForm3() = default;

QLineEdit* TForm3::campo(const QString& coluna) const { return findChild<QLineEdit*>(QStringLiteral("e_") + coluna); }

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::guarded([this] { FormActivate(); })();
}

void TForm3::FormActivate()
{
    m_cps = receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGOCPS, FPESO, ANTIBIOTICOEMUSO, MEDICAMENTOEMUSO, FPAS, FPAD, FPAM, FFC, FFR, FTEMP, "
                            "FSATURACAO, FO2, FHGT, FGLASGOW, FRESPMOTORA, FRESPVERBAL, FDESTINOREGULACAO, "
                            "FSOLICITADOREGULACAO, FTRANSPORTE FROM CPSOBS WHERE CODIGOCPS = :CPS"));
    q.setParam(QStringLiteral("CPS"), m_cps);
    q.open();
    const bool tem = !q.isEmpty();
    const auto texto = [&q, tem](const QString& c) {
        if (!tem) return QString();
        db::Field* f = q.fieldByName(c);
        return f->isNull() ? QString() : f->asString();
    };
    for (const QString& c : tipoTransporteColunas()) campo(c)->setText(texto(c));
    e_FTRANSPORTE->setCurrentText(texto(QStringLiteral("FTRANSPORTE")));
    MemoAntibioticos->setPlainText(texto(QStringLiteral("ANTIBIOTICOEMUSO")));
    MemoMedicamentos->setPlainText(texto(QStringLiteral("MEDICAMENTOEMUSO")));
}

bool TForm3::Grava()
{
    // Every typed text is a parameter: a quote in a memo is stored as typed.
    QStringList sets;
    for (const QString& c : tipoTransporteColunas()) sets << c + QStringLiteral(" = :") + c;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("UPDATE CPSOBS SET ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(", FTRANSPORTE = :FTRANSPORTE, ANTIBIOTICOEMUSO = :ANTIBIOTICOEMUSO, "
                            "MEDICAMENTOEMUSO = :MEDICAMENTOEMUSO WHERE CODIGOCPS = :CPS"));
    for (const QString& c : tipoTransporteColunas()) {
        const QString t = campo(c)->text().trimmed();
        if (c == QLatin1String("FPESO")) {
            bool ok = false;
            const double peso = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            q.setParam(c, ok ? QVariant(peso) : QVariant());
        } else {
            q.setParam(c, tipoTransporteTexto(t));
        }
    }
    q.setParam(QStringLiteral("FTRANSPORTE"), tipoTransporteTexto(e_FTRANSPORTE->currentText().trimmed()));
    q.setParam(QStringLiteral("ANTIBIOTICOEMUSO"), tipoTransporteTexto(MemoAntibioticos->toPlainText()));
    q.setParam(QStringLiteral("MEDICAMENTOEMUSO"), tipoTransporteTexto(MemoMedicamentos->toPlainText()));
    q.setParam(QStringLiteral("CPS"), m_cps);
    int linhas = 0;
    try {
        linhas = q.execSQL();
        SGBD()->TransFatura->commitRetaining();
    } catch (...) {
        SGBD()->TransFatura->rollbackRetaining();
        throw;
    }
    return linhas > 0;
}

void TForm3::BitBtn1Click()
{
    Grava();
    mostraImpressao(referencia::documento(*m_pagina1, *m_pagina2));
    accept();
}

void TForm3::BitBtn2Click()
{
    Grava();
    accept();
}
