/*
 * Edits the referral columns of an attendance's CPSOBS row in a dialog and prints the referral
 * sheet. Each show reads the row into m_linha and copies its texts to the controls, while
 * m_mostrado keeps them as read. Both storing buttons go through Grava, which compares the
 * controls with m_mostrado, writes the differences in one commit and shows the row again. If it
 * throws, the button handlers stop before accept and the dialog stays open.
 */
#include "clinical_documents/xTipoTransporteREG.h"

#include <QtCore/QHash>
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
#include "platform/db/Error.h"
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
    // Each name serves twice: as a column in the SQL built by FormActivate and, after "e_", as the
    // name of the line edit that campo looks up. A name added here needs both.
    static const QStringList c{QStringLiteral("FDESTINOREGULACAO"), QStringLiteral("FSOLICITADOREGULACAO"),
                               QStringLiteral("FPAS"),  QStringLiteral("FPAD"),  QStringLiteral("FPAM"),
                               QStringLiteral("FFC"),   QStringLiteral("FFR"),   QStringLiteral("FTEMP"),
                               QStringLiteral("FSATURACAO"), QStringLiteral("FO2"), QStringLiteral("FHGT"),
                               QStringLiteral("FGLASGOW"), QStringLiteral("FRESPVERBAL"), QStringLiteral("FRESPMOTORA"),
                               QStringLiteral("FPESO")};
    return c;
}

// An empty field is stored as NULL and not as an empty string; textoGravado turns NULL back into
// an empty text, so an untouched empty field does not count as changed.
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

// Runs at each show, so a dialog shown again starts from the stored row.
void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::guarded([this] { FormActivate(); })();
}

void TForm3::FormActivate()
{
    m_cps = receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOCPS");
    // The row goes through the dataset layer: a save writes only what was
    // changed here, and is refused when another station changed the same
    // column after this dialog showed it.
    QStringList colunas = tipoTransporteColunas();
    colunas << QStringLiteral("FTRANSPORTE") << QStringLiteral("ANTIBIOTICOEMUSO") << QStringLiteral("MEDICAMENTOEMUSO");
    QStringList sets;
    // Gives "FPAS = :FPAS" and the like: the column names come from the fixed list, the typed
    // texts only ever travel as parameters.
    for (const QString& c : colunas) sets << c + QStringLiteral(" = :") + c;
    m_linha = std::make_unique<db::DataSet>(SGBD()->Fatura, SGBD()->TransFatura);
    m_linha->setSql(QStringLiteral("SELECT CODIGOCPS, ") + colunas.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM CPSOBS WHERE CODIGOCPS = :CPS"));
    m_linha->setModifySql(QStringLiteral("UPDATE CPSOBS SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE CODIGOCPS = :OLD_CODIGOCPS"));
    m_linha->keyFields = QStringLiteral("CODIGOCPS");
    m_linha->setParam(QStringLiteral("CPS"), m_cps);
    m_linha->open();
    mostraLinha({});
}

QString TForm3::textoGravado(const QString& coluna) const
{
    if (!m_linha || !m_linha->active() || m_linha->isEmpty()) return QString();
    db::Field* f = m_linha->fieldByName(coluna);
    return f->isNull() ? QString() : f->asString();
}

// The keys must be the columns that mostraLinha records, since Grava looks each one up in
// m_mostrado; an unrecorded key would be compared with an empty text.
QHash<QString, QString> TForm3::textosDaTela() const
{
    QHash<QString, QString> t;
    for (const QString& c : tipoTransporteColunas()) t.insert(c, campo(c)->text());
    t.insert(QStringLiteral("FTRANSPORTE"), e_FTRANSPORTE->currentText());
    t.insert(QStringLiteral("ANTIBIOTICOEMUSO"), MemoAntibioticos->toPlainText());
    t.insert(QStringLiteral("MEDICAMENTOEMUSO"), MemoMedicamentos->toPlainText());
    return t;
}

// m_mostrado takes the row's text even where a typed one is displayed. If the row holds 130 and
// `digitados` has 125, the field shows 125 and m_mostrado keeps 130, so the next Grava still sees
// a change.
void TForm3::mostraLinha(const QHash<QString, QString>& digitados)
{
    m_mostrado.clear();
    const auto mostra = [&](const QString& c, const auto& poe) {
        const QString gravado = textoGravado(c);
        m_mostrado.insert(c, gravado);
        poe(digitados.contains(c) ? digitados.value(c) : gravado);
    };
    for (const QString& c : tipoTransporteColunas()) mostra(c, [&](const QString& t) { campo(c)->setText(t); });
    mostra(QStringLiteral("FTRANSPORTE"), [&](const QString& t) { e_FTRANSPORTE->setCurrentText(t); });
    mostra(QStringLiteral("ANTIBIOTICOEMUSO"), [&](const QString& t) { MemoAntibioticos->setPlainText(t); });
    mostra(QStringLiteral("MEDICAMENTOEMUSO"), [&](const QString& t) { MemoMedicamentos->setPlainText(t); });
}

bool TForm3::Grava()
{
    if (!m_linha) return false;
    // Closed by a commit of the shared transaction: read again.
    if (!m_linha->active()) m_linha->open();
    if (m_linha->isEmpty()) return false;
    // Only what the user changed from what the dialog showed is written;
    // every typed text is a parameter (a quote in a memo is stored as typed).
    const QHash<QString, QString> tela = textosDaTela();
    // Declared outside the try so that the stale-row handler can put the texts back; they are kept
    // as typed, before trimming.
    QHash<QString, QString> digitados;
    for (auto it = tela.cbegin(); it != tela.cend(); ++it)
        if (it.value() != m_mostrado.value(it.key())) digitados.insert(it.key(), it.value());
    try {
        m_linha->edit();
        for (auto it = digitados.cbegin(); it != digitados.cend(); ++it) {
            const bool memo = it.key() == QLatin1String("ANTIBIOTICOEMUSO") || it.key() == QLatin1String("MEDICAMENTOEMUSO");
            // Memos keep their outer spaces and line breaks; the other fields lose surrounding
            // spaces.
            const QString t = memo ? it.value() : it.value().trimmed();
            QVariant v = tipoTransporteTexto(t);
            if (it.key() == QLatin1String("FPESO")) {
                bool ok = false;
                // Accepts comma or point as decimal mark: "72,5" becomes 72.5. An empty or
                // non-numeric text gives NULL.
                const double peso = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                v = ok ? QVariant(peso) : QVariant();
            }
            m_linha->fieldByName(it.key())->setValue(v);
        }
        m_linha->post();
        SGBD()->TransFatura->commitRetaining();
    } catch (const db::StaleRowError&) {
        // The row as stored now goes on screen; what the user typed stays
        // over it, and a second save writes it knowingly.
        m_linha->cancel();
        SGBD()->TransFatura->rollbackRetaining();
        mostraLinha(digitados);
        throw;
    } catch (...) {
        // The controls and m_mostrado are left alone here, so another attempt finds the same
        // differences.
        m_linha->cancel();
        SGBD()->TransFatura->rollbackRetaining();
        throw;
    }
    // Brings m_mostrado up to the values just stored, so that a later Grava compares against them.
    mostraLinha({});
    return true;
}

// Storing comes first: when Grava throws, neither the preview nor accept is reached.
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
