/*
 * Turns the boxes of a dialog into the conditions of the shared attendance search and places the
 * attendance dataset on the result. Executa drives it: it saves the text of CPS1, runs the dialog,
 * and on OK moves CPS1 to the last row found. Inside the dialog, FormActivate refills the lists at
 * each show, and BitBtn1Click lets monta rewrite the search before opening it. A failure in the
 * filter button is carried out through m_erro, because the restoring of CPS1 belongs to Executa.
 * Code boxes and lists show the same key twice and must be kept equal.
 */
#include "attendance/FiltroCPS.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/TabFiltro.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroCPS.h"

namespace {

// A number typed in a box; anything else stops the filter like a statement
// the server rejects would.
qlonglong filtroCpsNumero(const QString& texto)
{
    // Blanks around the number are accepted, so " 12 " gives 12. An empty text fails the
    // conversion and throws as well.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok) throw db::Error(QStringLiteral("'") + texto.trimmed() + QStringLiteral("' não é um número válido"));
    return n;
}

QString filtroCpsDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

// Midnight at the start of the chosen day, used for both ends of a period.
QDateTime filtroCpsDia(const QDateEdit* e) { return QDateTime(e->date(), QTime(0, 0)); }

// Fills a list with the key and shown text of every row of a query.
void filtroCpsLista(QComboBox* lista, db::Query* q, const char* chave, const char* texto)
{
    // The selected key is remembered because the refill renumbers the rows. Signals stay blocked
    // until it is selected again, so listeners do not see the steps in between.
    const QVariant atual = lista->currentData();
    lista->blockSignals(true);
    lista->clear();
    if (q) {
        if (!q->active()) q->open();
        // The query is shared, and the loop would leave its cursor past the last row; the bookmark
        // takes it back to where its other users had it.
        const db::Bookmark marca = q->bookmark();
        for (q->first(); !q->eof(); q->next())
            lista->addItem(regra::tx(q, texto), q->fieldByName(QString::fromLatin1(chave))->value());
        if (marca.valid()) q->gotoBookmark(marca);
    }
    // findData gives -1 when the key is no longer among the rows, which leaves nothing selected.
    if (atual.isValid()) lista->setCurrentIndex(lista->findData(atual));
    lista->blockSignals(false);
}

// Selects the row of a list whose key equals the number (none when it is not there).
void filtroCpsPoeChave(QComboBox* lista, const QVariant& chave)
{
    // Both sides are compared as whole numbers, so a key held as text still matches. Anything that
    // is not a number counts as 0, and the first match wins.
    int pos = -1;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemData(i).toLongLong() == chave.toLongLong()) {
            pos = i;
            break;
        }
    lista->setCurrentIndex(pos);
}

}  // namespace

TFiltroCPS::TFiltroCPS(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FiltroCPS>())
{
    ui->setupUi(this);
    if (TDados* d = Dados(); d && d->CorTitulo.isValid())
        ui->lbTitulo->setStyleSheet(QStringLiteral("background-color: %1; color: white;").arg(d->CorTitulo.name()));
    const QDate hoje = QDate::currentDate();
    // The start dates lie one month back. addMonths keeps to the end of a shorter month, so 31
    // March gives the last day of February.
    for (QDateEdit* e : {ui->Atendimento1, ui->Fatura1, ui->Saida1}) e->setDate(hoje.addMonths(-1));
    for (QDateEdit* e : {ui->Atendimento2, ui->Fatura2, ui->Saida2}) e->setDate(hoje);
    // The position in this list is the value monta compares with A_SITUACAO, so the order must not
    // change: "Normal" is 0 and "Credenciado" is 4, the number that cbPropria excludes.
    ui->cbxSituacao->addItems({QStringLiteral("Normal"), QStringLiteral("Pendente"), QStringLiteral("A Faturar"),
                               QStringLiteral("Fat. Online"), QStringLiteral("Credenciado")});
    // Checked means no restriction by insurer. It is set before ligaControles, whose first pass
    // reads it to disable the insurer's box and list.
    ui->cbConvenio->setChecked(true);
    ui->edMedico->installEventFilter(this);
    ui->edConvenio1->installEventFilter(this);
    ligaControles();
    if (TTabFiltro* t = TabFiltro(); t && t->Convenio1) {
        if (!t->Convenio1->active()) t->Convenio1->open();
        t->Convenio1->first();
    }
}

TFiltroCPS::~TFiltroCPS() = default;

void TFiltroCPS::ligaControles()
{
    // Works out every state afresh from the boxes instead of from the signal's argument, so one
    // function serves all seven boxes and can also be called once directly for the initial state.
    const auto habilitaDatas = [this] {
        ui->Atendimento1->setEnabled(ui->cbAtendimento->isChecked());
        ui->Atendimento2->setEnabled(ui->cbAtendimento->isChecked());
        ui->Fatura1->setEnabled(ui->cbFatura->isChecked());
        ui->Fatura2->setEnabled(ui->cbFatura->isChecked());
        ui->Saida1->setEnabled(ui->cbSaida->isChecked());
        ui->Saida2->setEnabled(ui->cbSaida->isChecked());
        // The other way round from the dates: here the checked box means all insurers, so it
        // disables the fields.
        ui->w_Convenio->setEnabled(!ui->cbConvenio->isChecked());
        ui->edConvenio1->setEnabled(!ui->cbConvenio->isChecked());
        ui->w_CPS->setVisible(ui->cbCPS->isChecked());
        ui->w_Depto->setVisible(ui->cbDepto->isChecked());
        ui->w_Especialidade->setVisible(ui->CheckBox1->isChecked());
    };
    for (QCheckBox* c : {ui->cbAtendimento, ui->cbFatura, ui->cbSaida, ui->cbConvenio, ui->cbCPS, ui->cbDepto, ui->CheckBox1})
        connect(c, &QCheckBox::toggled, this, habilitaDatas);
    habilitaDatas();
    // Open and closed accounts exclude each other.
    connect(ui->cbAberto, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box fires its own toggled(false), which its handler ignores, so the
        // two do not call each other endlessly. Both may be off.
        if (on) ui->cbFechado->setChecked(false);
    });
    connect(ui->cbFechado, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ui->cbAberto->setChecked(false);
    });
    connect(ui->cb10digitos, &QCheckBox::toggled, this, [this] { mascaraProcedimento(); });
    mascaraProcedimento();
    // Code boxes and lists stay in step.
    connect(ui->edConvenio1, &QLineEdit::editingFinished, this, [this] {
        // A text that is not a number leaves the list as it was; the professional's box below
        // clears its list instead.
        bool ok = false;
        const qlonglong n = ui->edConvenio1->text().trimmed().toLongLong(&ok);
        if (ok) filtroCpsPoeChave(ui->w_Convenio, n);
    });
    // activated comes only from a choice by the user, so a selection made by filtroCpsPoeChave
    // does not write back into the code box.
    connect(ui->w_Convenio, &QComboBox::activated, this, [this] {
        const QVariant chave = ui->w_Convenio->currentData();
        ui->edConvenio1->setText(chave.isValid() ? chave.toString() : QString());
    });
    connect(ui->edMedico, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const qlonglong n = ui->edMedico->text().trimmed().toLongLong(&ok);
        // With -1 no row is selected unless a key has that value. monta takes the professional
        // from the list and not from this text, so the list has to follow each edit.
        filtroCpsPoeChave(ui->w_Medico, ok ? n : -1);
    });
    connect(ui->w_Medico, &QComboBox::activated, this, [this] {
        const QVariant chave = ui->w_Medico->currentData();
        ui->edMedico->setText(chave.isValid() ? chave.toString() : QString());
    });
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] {
        // An Abort leaves the dialog open for another try. Any other exception, including the one
        // for a mistyped number, closes it with m_erro set, and Executa then restores CPS1 and
        // shows the message.
        try {
            BitBtn1Click();
        } catch (const db::Abort&) {
        } catch (...) {
            // The cause goes to the log; the opener restores its dataset and tells the user.
            os::logSwallowed("TFiltroCPS::BitBtn1Click");
            m_erro = true;
            reject();
        }
    });
    // The close comes after the reset, so an exception in BitBtn3Click keeps the dialog open.
    // BitBtn2 closes without touching the search.
    connect(ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] {
                BitBtn3Click();
                reject();
            }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFiltroCPS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_F1 ||
        (objeto != ui->edMedico && objeto != ui->edConvenio1))
        return QDialog::eventFilter(objeto, evento);
    // Exceptions must not pass from an event filter into Qt's event loop, so the lookup runs
    // guarded.
    ui::runGuarded([this, objeto] {
        // 0 stands for no choice, in which case the box and the list stay unchanged.
        int codigo = 0;
        if (objeto == ui->edMedico) {
            if (Consulta()->ShowMedicos() == TConsulta::Escolheu) codigo = Consulta()->A_Medicos();
        } else if (TConsultaConvenio* c = ConsultaConvenio(); c->Show() == 1) {
            codigo = c->CodigoConv();
        }
        if (codigo == 0) return;
        auto* caixa = static_cast<QLineEdit*>(objeto);
        caixa->setText(QString::number(codigo));
        // setText does not fire editingFinished, so the list is set here by hand.
        filtroCpsPoeChave(objeto == ui->edMedico ? ui->w_Medico : ui->w_Convenio, codigo);
    });
    // F1 counts as handled even when the lookup was closed without a choice.
    return true;
}

void TFiltroCPS::mascaraProcedimento()
{
    // Ten digits are two of group and eight of code, which monta splits; the other mask holds an
    // eight-digit code. Each 9 is one digit, and the underscore after the semicolon is the blank
    // shown for an empty place.
    const QString mascara = ui->cb10digitos->isChecked() ? QStringLiteral("99.99.99.999.9;_") : QStringLiteral("99.99.999.9;_");
    ui->Procedimento1->setInputMask(mascara);
    ui->Procedimento2->setInputMask(mascara);
}

void TFiltroCPS::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    ui::runGuarded([this] { FormActivate(); });
}

void TFiltroCPS::preencheListas()
{
    TDados* d = Dados();
    if (!d) return;
    TTabFiltro* t = TabFiltro();
    // The insurers of the tab filter are preferred when that object and its query exist; otherwise
    // the general insurers' query is used.
    filtroCpsLista(ui->w_Convenio, t && t->Convenio1 ? t->Convenio1 : DadosConvenios()->Convenio, "CONVENIO", "A_NOME");
    filtroCpsLista(ui->w_Medico, DadosProfissionais()->PesquisaMed, "A_MEDICOS", "A_NOME");
    filtroCpsLista(ui->w_TipoAtende, DadosAtendimento()->TipoAtend, "TIPO", "DESCRICAO");
    filtroCpsLista(ui->w_Especialidade, DadosProfissionais()->Especialidade, "CODESP", "NOME");
    filtroCpsLista(ui->w_Depto, DadosEmpresa()->Depto, "DEPTO", "NOME");
}

void TFiltroCPS::FormActivate()
{
    TDados* d = Dados();
    if (!d) return;
    if (!DadosEmpresa()->Depto->active()) DadosEmpresa()->Depto->open();
    preencheListas();
    bool ok = false;
    // The code box decides over the list, so the insurer is selected again from it after the
    // refill.
    const qlonglong convenio = ui->edConvenio1->text().trimmed().toLongLong(&ok);
    if (ok) filtroCpsPoeChave(ui->w_Convenio, convenio);
    // With no type selected, the row on which the shared query stands becomes the default.
    if (ui->w_TipoAtende->currentIndex() < 0 && DadosAtendimento()->TipoAtend->active() && !DadosAtendimento()->TipoAtend->isEmpty())
        filtroCpsPoeChave(ui->w_TipoAtende, DadosAtendimento()->TipoAtend->fieldByName(QStringLiteral("TIPO"))->value());
}

void TFiltroCPS::monta()
{
    db::Query* q = DadosAtendimento()->CPSPesquisa;
    q->close();
    // Only the parameters of conditions in use are set below, so those of the previous filter have
    // to go first.
    q->clearParams();
    while (q->sql().size() < 4) q->sql() << QString();

    const QString p1 = filtroCpsDigitos(ui->Procedimento1->text());
    const QString p2 = filtroCpsDigitos(ui->Procedimento2->text());
    const QString fatura = ui->EdFatura->text().trimmed();
    // Joins are added only when a condition below names their tables: inter2 for invoices and open
    // or closed accounts, inter3 and cps2 for procedures. A new condition on one of them must also
    // be added to these tests. The closing "where 1=1" lets each condition start with "and", even
    // when there is none.
    QString juncoes;
    if (!fatura.isEmpty() || ui->cbAberto->isChecked() || ui->cbFechado->isChecked())
        juncoes = QStringLiteral("left join inter2 on inter2.codigoint=cps1.codigocps ");
    if (!p1.isEmpty() || !p2.isEmpty() || ui->cbCPSNulo->isChecked())
        juncoes += QStringLiteral("left join inter3 on inter3.codigoint = cps1.codigocps "
                                  "left join cps2 on cps2.codigocps2 = cps1.codigocps where 1=1 ");
    else
        juncoes += QStringLiteral("where 1=1 ");

    // Every value typed or picked goes in as a parameter; the text holds only
    // the program's own conditions.
    QString cond;
    const auto param = [q](const char* nome, const QVariant& valor) { q->setParam(QString::fromLatin1(nome), valor); };
    // The insurer restricts only when the all-insurers box is off and a code is typed; the value
    // comes from the code box, not from the list.
    if (!ui->cbConvenio->isChecked() && !ui->edConvenio1->text().trimmed().isEmpty()) {
        cond += QStringLiteral(" and (cps1.convenio = :F_CONVENIO)");
        param("F_CONVENIO", filtroCpsNumero(ui->edConvenio1->text()));
    }
    if (!ui->w_Guia->text().trimmed().isEmpty()) {
        cond += QStringLiteral(" and (cps1.A_GUIA = :F_GUIA)");
        param("F_GUIA", ui->w_Guia->text().trimmed());
    }
    // The typed text switches the condition on, while the value is the key selected in the list.
    if (!ui->edMedico->text().trimmed().isEmpty()) {
        cond += QStringLiteral(" and (cps1.medresp = :F_MEDICO)");
        param("F_MEDICO", ui->w_Medico->currentData());
    }
    // Column names cannot be bound as parameters, so they come from this fixed table and only the
    // dates are bound.
    const struct {
        QCheckBox* marca;
        const char* coluna;
        QDateEdit* de;
        QDateEdit* ate;
        const char* p1;
        const char* p2;
    } periodos[] = {{ui->cbAtendimento, "a_datafat", ui->Atendimento1, ui->Atendimento2, "F_ATEND1", "F_ATEND2"},
                    {ui->cbFatura, "a_data", ui->Fatura1, ui->Fatura2, "F_FATURA1", "F_FATURA2"},
                    {ui->cbSaida, "datasaida", ui->Saida1, ui->Saida2, "F_SAIDA1", "F_SAIDA2"}};
    for (const auto& p : periodos) {
        if (!p.marca->isChecked()) continue;
        // For the first row this gives " and ((cps1.a_datafat >= :F_ATEND1) and (cps1.a_datafat <=
        // :F_ATEND2))"; both ends are included.
        cond += QStringLiteral(" and ((cps1.%1 >= :%2) and (cps1.%1 <= :%3))")
                    .arg(QLatin1String(p.coluna), QLatin1String(p.p1), QLatin1String(p.p2));
        param(p.p1, filtroCpsDia(p.de));
        param(p.p2, filtroCpsDia(p.ate));
    }
    if (ui->cbTipo->isChecked()) {
        cond += QStringLiteral(" and (cps1.codigopla = :F_TIPO)");
        param("F_TIPO", ui->w_TipoAtende->currentData());
    }
    if (ui->cbSituacao->isChecked()) {
        cond += QStringLiteral(" and (cps1.A_SITUACAO = :F_SITUACAO)");
        // The position goes in as text: "A Faturar" gives "2".
        param("F_SITUACAO", QString::number(ui->cbxSituacao->currentIndex()));
    }
    if (ui->cbUsuario->isChecked()) {
        // One parameter serves both columns, so it is set once. Without an open user query the
        // code compared is 0.
        cond += QStringLiteral(" and ((cps1.CODIGO = :F_USUARIO) or (cps1.A_CODIGO1 = :F_USUARIO))");
        param("F_USUARIO", DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0);
    }
    // Type 3 has its invoice number in inter2, the other types in cps1, and 0 means not invoiced.
    // A type 3 attendance without an inter2 row has a null number and meets neither this condition
    // nor the next.
    if (ui->cbAberto->isChecked())
        cond += QStringLiteral(" and ((cps1.FATURA = 0 and cps1.codigopla <> 3) or (Inter2.FATURANO = 0 and cps1.codigopla = 3))");
    if (ui->cbFechado->isChecked())
        cond += QStringLiteral(" and ((cps1.FATURA > 0 and cps1.codigopla <> 3) or (Inter2.FATURANO > 0 and cps1.codigopla = 3))");
    // A comparison with null is not true in SQL, so attendances with no situation are left out
    // too.
    if (ui->cbPropria->isChecked()) cond += QStringLiteral(" and (cps1.A_SITUACAO <> 4)");
    if (ui->cbConferencia->isChecked()) cond += QStringLiteral(" and ((cps1.conferido = 0) or cps1.conferido is null)");
    if (ui->cbCID->isChecked())
        cond += QStringLiteral(" and ((cps1.A_CID IS NULL) or (cps1.PRINCIPAL IS NULL) or (cps1.ESPECIALIDADE IS NULL))");
    if (ui->cbAUTORIZACAO->isChecked()) cond += QStringLiteral(" AND ((cps1.AUTORIZA IS NULL))");
    if (ui->CheckBox1->isChecked()) {
        cond += QStringLiteral(" AND (cps1.ESPECIALIDADE = :F_ESPECIALIDADE)");
        param("F_ESPECIALIDADE", ui->w_Especialidade->currentData());
    }
    if (ui->dayHospital->isChecked()) cond += QStringLiteral(" AND (cps1.DAYHOSPITAL=1)");
    if (ui->cbDepto->isChecked()) {
        // The users of the department, and code 0 so that an empty department is still a valid list.
        cond += QStringLiteral(" and (cps1.CODIGO = 0 or cps1.CODIGO IN (SELECT u.CODIGO FROM USUARIOS u WHERE u.DEPTO = :F_DEPTO))");
        param("F_DEPTO", ui->w_Depto->currentData());
    }
    if (!fatura.isEmpty()) {
        cond += QStringLiteral(" and ((cps1.fatura = :F_LOTE) or (inter2.faturano = :F_LOTE))");
        param("F_LOTE", filtroCpsNumero(fatura));
    }
    // Thanks to the left join this also finds attendances that have no cps2 row at all.
    if (ui->cbCPSNulo->isChecked()) cond += QStringLiteral(" and (cps2.codigoamb is null)");
    if (!p1.isEmpty() || !p2.isEmpty()) {
        // One filled box serves as both ends of the range, which then means that single code.
        const QString de = p1.isEmpty() ? p2 : p1;
        const QString ate = p2.isEmpty() ? p1 : p2;
        // With ten digits the group is tested apart from the code: "3101012345" gives group "31"
        // and code "01012345". mid asks for up to ten characters but only eight remain.
        if (ui->cb10digitos->isChecked()) {
            cond += QStringLiteral(" and ((cps2.gruposus between :F_GRUPO1 and :F_GRUPO2)"
                                   " and (cps2.codigoamb between :F_PROC1 and :F_PROC2))");
            param("F_GRUPO1", de.left(2));
            param("F_GRUPO2", ate.left(2));
            param("F_PROC1", de.mid(2, 10));
            param("F_PROC2", ate.mid(2, 10));
        } else {
            cond += QStringLiteral(" and ((cps2.codigoamb between :F_PROC1 and :F_PROC2)"
                                   " or (inter3.codigoamb between :F_PROC1 and :F_PROC2))");
            param("F_PROC1", de);
            param("F_PROC2", ate);
        }
    }
    if (ui->cbCPS->isChecked()) {
        QStringList nomes;
        // "12, 15" becomes "in (:F_CPS0, :F_CPS1)" with 12 and 15 bound. An empty box or a doubled
        // comma yields an empty piece, which filtroCpsNumero rejects.
        const QStringList codigos = ui->w_CPS->text().split(QLatin1Char(','));
        for (int i = 0; i < codigos.size(); ++i) {
            const QString nome = QStringLiteral("F_CPS%1").arg(i);
            nomes << QLatin1Char(':') + nome;
            q->setParam(nome, filtroCpsNumero(codigos[i]));
        }
        cond += QStringLiteral(" and (cps1.codigocps in (") + nomes.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    // The text is written only after every number has been read, so a rejected one leaves the old
    // lines in place, though the query is already closed and its parameters cleared.
    q->setSqlLine(2, juncoes);
    q->setSqlLine(3, cond);
}

void TFiltroCPS::BitBtn1Click()
{
    monta();
    db::Query* q = DadosAtendimento()->CPSPesquisa;
    q->open();
    // An empty result is not an error: the filter is removed and m_erro stays false, so Executa
    // returns false without touching CPS1.
    if (q->isEmpty()) {
        ui::warning(QStringLiteral("Nenhum Registro Encontrado"));
        BitBtn3Click();
        reject();
        return;
    }
    accept();
}

void TFiltroCPS::BitBtn3Click()
{
    ui->cbConvenio->setChecked(true);
    for (QCheckBox* c : {ui->cbAtendimento, ui->cbFatura, ui->cbSaida, ui->cbTipo}) c->setChecked(false);
    TDados* d = Dados();
    if (!d) return;
    DadosAtendimento()->CPSPesquisa->close();
    // Line 2 keeps the joins of the last filter: reopened, the search holds every attendance.
    DadosAtendimento()->CPSPesquisa->setSqlLine(3, QString());
}

void TFiltroCPS::MostraAtendimentoPesquisa()
{
    db::Query* q = DadosAtendimento()->CPSPesquisa;
    if (!q->active() || q->isEmpty()) return;
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS = %1").arg(static_cast<qlonglong>(regra::num(q, "CODIGOCPS"))));
    DadosAtendimento()->CPS1->open();
}

bool TFiltroCPS::Executa()
{
    TDados* d = Dados();
    if (!d) return false;
    // Taken before the dialog runs, since MostraAtendimentoPesquisa replaces a line of this
    // statement.
    const QStringList textoCps = DadosAtendimento()->CPS1->sql();
    if (ui->edConvenio1->text().trimmed().isEmpty() && DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()) {
        ui->edConvenio1->setText(regra::tx(DadosAtendimento()->CPS1, "CONVENIO"));
        // The lists may still be empty before the first show, so they are filled before the
        // insurer is selected.
        preencheListas();
        filtroCpsPoeChave(ui->w_Convenio, regra::campo(DadosAtendimento()->CPS1, "CONVENIO")->value());
    }
    // The dialog can be run again, so the mark of an earlier failure is cleared.
    m_erro = false;
    const int resultado = exec();
    // A failed search puts the window's attendance list back and tells the user.
    const auto desfaz = [&] {
        // A failure while restoring is only logged, so the message below still appears. The false
        // returned lets both callers end with "return desfaz()".
        try {
            DadosAtendimento()->CPS1->close();
            DadosAtendimento()->CPS1->setSql(textoCps);
            DadosAtendimento()->CPS1->open();
        } catch (...) {
            os::logSwallowed("TFiltroCPS::Executa restaura");
        }
        ui::error(QStringLiteral("Erro ao tentar executar o filtro. Existem algum dados inconsistente. Ação cancelada."));
        return false;
    };
    if (m_erro) return desfaz();
    // Cancel, Escape and an empty search all end here, with CPS1 as it was.
    if (resultado != QDialog::Accepted) return false;
    // Moving CPS1 can still fail after the dialog was accepted, and is undone in the same way.
    try {
        DadosAtendimento()->CPSPesquisa->last();
        MostraAtendimentoPesquisa();
        return true;
    } catch (...) {
        os::logSwallowed("TFiltroCPS::Executa");
        return desfaz();
    }
}
