/*
 * Runs an outside fingerprint reader and checks its results against the table finger. The reader
 * is a separate program: it is given its arguments on the command line, and an identification
 * comes back as text on the clipboard, which is emptied beforehand so that an old value is not
 * taken for an answer. The window colours its panels from the rows of one record and repaints them
 * after an action. Registro and Tabela must be set and Atualiza called before a finger is tested,
 * since the test reopens the query with the values bound there.
 */
#include "patients/FingerMao.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QShowEvent>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FingerMao.h"

namespace {

// Runs the reader program of the company parameter with further arguments
// (no shell: the parameter's own arguments are split, the record's values
// are separate arguments).
void fingerExecutaLeitor(const QStringList& argumentos)
{
    QStringList linha = DivideLinhaComando(LeParametro(QStringLiteral("LeitorBiométrico")));
    // An empty command line leaves nothing to run. The return is silent, so an identification then
    // finds the clipboard still empty and ends as not identified.
    if (linha.isEmpty()) return;
    const QString programa = linha.takeFirst();
    // Callers read the clipboard or the table straight after this, so the call must come back only
    // once the reader has ended.
    ExecutaEAguarda(programa, linha + argumentos, SW_SHOWNORMAL);
}

// The row code the reader left on the clipboard after an identification.
QString fingerLeClipboard()
{
    return QGuiApplication::clipboard()->text().trimmed();
}

}  // namespace

TFormFinger::TFormFinger(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormFinger>())
{
    m_ui->setupUi(this);
    // The position counts: Paineis[i] is painted for finger i + 1, while a click takes its finger
    // from the tooltip. The order here and the tooltips of the form have to agree.
    Paineis = {m_ui->Panel1, m_ui->Panel2, m_ui->Panel3, m_ui->Panel4, m_ui->Panel5,
               m_ui->Panel6, m_ui->Panel7, m_ui->Panel8, m_ui->Panel9, m_ui->Panel10};
    rgAcao = m_ui->rgAcao;
    rbCadastrar = m_ui->rbCadastrar;
    rbTestar = m_ui->rbTestar;
    rbExcluir = m_ui->rbExcluir;
    BitBtn1 = m_ui->BitBtn1;
    Edit1 = m_ui->Edit1;

    Finger = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Both parameters are bound in Atualiza; the query stays closed until then.
    Finger->setSql(QStringLiteral("select * from finger where vinculacao = :registro and tabela = :tabela"));

    for (int i = 0; i < 10; ++i) {
        // The finger is the panel's hint.
        QPushButton* p = Paineis[i];
        connect(p, &QPushButton::clicked, this, [this, p] { ui::runGuarded([this, p] { clicaDedo(p->toolTip().toInt()); }); });
    }
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TFormFinger::~TFormFinger() = default;

void TFormFinger::Atualiza()
{
    Finger->close();
    Finger->setParam(QStringLiteral("registro"), Registro.toDouble());
    Finger->setParam(QStringLiteral("tabela"), Tabela);
    Finger->open();
    // Taken from the window and not from the panel, whose own palette may still be green from the
    // last painting.
    const QColor face = palette().color(QPalette::Button);
    std::array<bool, 10> cadastrado{};
    for (Finger->first(); !Finger->eof(); Finger->next()) {
        const int dedo = static_cast<int>(Finger->fieldByName(QStringLiteral("DEDO"))->asInteger());
        // Fingers count from 1 and the array from 0: DEDO 3 sets cadastrado[2], which paints
        // Paineis[2]. A number outside 1 to 10 would index past the array and is skipped.
        if (dedo >= 1 && dedo <= 10) cadastrado[dedo - 1] = true;
    }
    for (int i = 0; i < 10; ++i) {
        QPalette p = Paineis[i]->palette();
        p.setColor(QPalette::Button, cadastrado[i] ? QColor(Qt::green) : face);
        Paineis[i]->setPalette(p);
    }
}

void TFormFinger::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Looked up at the showing and not in the constructor. clicaDedo asks for the same rights
    // again before it acts.
    rbCadastrar->setEnabled(DireitoNaJanela(this, "INCLUIR"));
    rbExcluir->setEnabled(DireitoNaJanela(this, "EXCLUIR"));
}

void TFormFinger::clicaDedo(int dedo)
{
    const QString numero = QString::number(dedo);
    if (rbCadastrar->isChecked()) {
        ExigeDireito(this, "INCLUIR");
        fingerExecutaLeitor({Registro, Tabela, numero});
    } else if (rbTestar->isChecked()) {
        Edit1->clear();
        QGuiApplication::clipboard()->clear();
        // The "0" stands where an enrolment passes the record, so the reader is not told whose
        // finger to expect; the comparison below decides that.
        fingerExecutaLeitor({QStringLiteral("0"), Tabela, numero});
        Edit1->setText(fingerLeClipboard());
        Finger->close();
        Finger->open();
        bool ok = false;
        const qint64 codigo = Edit1->text().toLongLong(&ok);
        // The row named by the reader must be among this record's rows and also carry the clicked
        // finger. With panel 3 clicked, the code of a row whose DEDO is 2 counts as not
        // identified. Text that is no number fails before the search.
        const bool achou = ok && Finger->locate(QStringLiteral("CODIGO"), {codigo});
        if (achou && Finger->fieldByName(QStringLiteral("DEDO"))->asInteger() == dedo)
            ui::information(QStringLiteral("Digital Identificada com sucesso"));
        else
            ui::warning(QStringLiteral("Digital NÃO Identificada"));
        QGuiApplication::clipboard()->clear();
    } else if (rbExcluir->isChecked()) {
        ExigeDireito(this, "EXCLUIR");
        if (ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja realmente excluir o cadastro do impressão digital?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            db::Query apaga(SGBD()->Fatura, SGBD()->TransFatura);
            apaga.setSql(QStringLiteral("delete from finger where vinculacao = :registro and tabela = :tabela and dedo = :dedo"));
            apaga.setParam(QStringLiteral("registro"), Registro.toDouble());
            apaga.setParam(QStringLiteral("tabela"), Tabela);
            apaga.setParam(QStringLiteral("dedo"), dedo);
            apaga.execSQL();
            // Makes the deletion permanent but keeps the shared transaction open for the other
            // queries that work in it.
            SGBD()->TransFatura->commitRetaining();
        }
    }
    // Repaints after a declined deletion or a failed test too, and shows what the reader has just
    // written to the table.
    Atualiza();
}

double IdentificaDigital(const QString& tabela, int dedo)
{
    QGuiApplication::clipboard()->clear();
    fingerExecutaLeitor({QStringLiteral("0"), tabela, QString::number(dedo)});
    const QString texto = fingerLeClipboard();
    QGuiApplication::clipboard()->clear();
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    // A result of 0 covers an empty clipboard, unreadable text and, below, a code with no row; the
    // caller cannot tell them apart.
    if (!ok) return 0;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The table name is tested besides the code, so a finger enrolled for another kind of record
    // does not match.
    q.setSql(QStringLiteral("select vinculacao from finger where codigo = :codigo and tabela = :tabela"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.setParam(QStringLiteral("tabela"), tabela);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("VINCULACAO"))->asFloat();
}
