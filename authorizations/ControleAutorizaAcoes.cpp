// The authorisation desk's work list typed in place, its searches, its
// menu and bar actions.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <optional>

#include "attendance/FiltroAtendimento.h"
#include "authorizations/ControleAutoriza.h"
#include "authorizations/ControleAutorizaRegras.h"
#include "authorizations/SolicitaInter.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "patients/ConsultaListaPac.h"
#include "patients/xPacDados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"

namespace ca = controleautoriza;

namespace {

// User number written into the USER... stamp fields. Text that is not a number gives 0, because
// toInt does not fail.
int caAcoesUsuario() { return Sessao().UsuarioEmUso.toInt(); }

// A missing field, a null and a text of blanks all count as empty. The change handlers below use
// this to tell a cleared field from a filled one.
bool caAcoesVazio(const db::Field* f) { return !f || f->isNull() || f->asString().trimmed().isEmpty(); }

// The colour of each status where the installation has no pictures of its own.
QColor caAcoesCorStatus(int status)
{
    // Indexed by the status number, so the order is the status order and the bound tested on the
    // next line has to grow with the list.
    static const char* const cores[] = {"#9e9e9e", "#1e88e5", "#43a047", "#00897b", "#e53935", "#6d4c41", "#616161", "#8e24aa"};
    return status >= 0 && status <= 7 ? QColor(QLatin1String(cores[status])) : QColor(Qt::transparent);
}

}  // namespace

// Hangs the typing rules on the list's fields: the field handlers react while a cell is edited,
// and beforePost makes the last corrections before the row is written. The handlers stay with the
// dataset after this method returns, so they capture the dataset pointer and the small helpers by
// value; capturing these locals by reference would leave them dangling.
void TControleAutoriza::ligaRegrasDaLista()
{
    db::DataSet* d = Solicitacao;
    const auto agora = [] { return QDateTime::currentDateTime(); };
    // Writes who and when as a pair. The caller passes the moment, since some columns take a plain
    // date and DATAAVISADO takes date and time.
    const auto carimba = [d](const char* usuario, const char* quando, const QVariant& momento) {
        d->fieldByName(QLatin1String(usuario))->setValue(caAcoesUsuario());
        d->fieldByName(QLatin1String(quando))->setValue(momento);
    };
    // A typed status is one of the first six; the menu reaches the others.
    d->addField(QStringLiteral("STATUS"))->onValidate = [](db::Field& f) {
        // A null status passes, so the cell can be emptied.
        if (f.isNull()) return;
        if (!ca::StatusDigitavel(f.asInteger())) {
            ui::error(QStringLiteral("O valor %1 está fora do intervalo permitido (0 a 5)").arg(f.asInteger()));
            // The message has already told the user why; the throw is what stops the value from
            // being accepted.
            throw db::Abort();
        }
    };
    // With mostra true the cell reads as number and name, so 5 gives "5 - " followed by its text;
    // otherwise it gives the bare "5", without the name. A null status is an empty text in both
    // cases.
    d->addField(QStringLiteral("STATUS"))->onGetText = [](const db::Field& f, bool mostra) {
        if (f.isNull()) return QString();
        return mostra ? QStringLiteral("%1 - %2").arg(f.asInteger()).arg(ca::TextoStatus(f.asInteger())) : QString::number(f.asInteger());
    };
    // Filling in the authorisation date implies the item is authorised. The status is only ever
    // raised: one already at or above Autorizado is kept, so correcting the date of a booked item
    // does not undo its booking status. Clearing the date returns early and leaves status and
    // stamps as they were.
    d->addField(QStringLiteral("DATA"))->onChange = [d, carimba, agora](db::Field& f) {
        if (caAcoesVazio(&f)) return;
        if (d->fieldByName(QStringLiteral("STATUS"))->asInteger() < ca::Autorizado) d->fieldByName(QStringLiteral("STATUS"))->setValue(int(ca::Autorizado));
        carimba("USERAUTORIZACAO", "DATAAUTORIZADO", agora().date());
    };
    // The password raises the status by the same rule as the date, but leaves USERAUTORIZACAO and
    // DATAAUTORIZADO alone; those follow DATA.
    d->addField(QStringLiteral("SENHA"))->onChange = [d](db::Field& f) {
        if (caAcoesVazio(&f)) return;
        if (d->fieldByName(QStringLiteral("STATUS"))->asInteger() < ca::Autorizado) d->fieldByName(QStringLiteral("STATUS"))->setValue(int(ca::Autorizado));
    };
    d->addField(QStringLiteral("AVISOU"))->onChange = [carimba, agora](db::Field& f) {
        const QString v = f.asString().trimmed();
        if (!ca::AvisouValido(v)) {
            ui::warning(QStringLiteral("Valores Premitidos apenas \"S\" ou \"N\"!"));
            return;
        }
        // Only a yes is stamped, in either case ("s" or "S"); changing back to "N" keeps the
        // earlier stamp.
        if (v.toUpper() == QLatin1String("S")) carimba("USERAVISADO", "DATAAVISADO", agora());
    };
    // Stamps the sending when a date is entered. Emptying the field keeps the previous user and
    // date, and the same holds for MOTIVO and DATAMARCACAO below.
    d->addField(QStringLiteral("DATAENVIO"))->onChange = [carimba, agora](db::Field& f) {
        if (!caAcoesVazio(&f)) carimba("USERENVIADO", "DATAENVIADO", agora().date());
    };
    d->addField(QStringLiteral("MOTIVO"))->onChange = [carimba, agora](db::Field& f) {
        if (!caAcoesVazio(&f)) carimba("USERMOTIVO", "DATAMOTIVO", agora().date());
    };
    d->addField(QStringLiteral("DATAMARCACAO"))->onChange = [carimba, agora](db::Field& f) {
        if (!caAcoesVazio(&f)) carimba("USERMARCADO", "DATAMARC", agora().date());
    };
    // Runs on each post of this dataset, including those made by gravaEdicao, so the write
    // permission and the booking link are checked again just before the row is saved.
    d->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        // The booking as it is now: still the request's patient's, it gives the
        // booked date; gone or given to someone else, the link goes.
        db::Field* marcacao = ds.fieldByName(QStringLiteral("MARCACAO"));
        if (!marcacao->isNull()) {
            const QString tipo = ds.fieldByName(QStringLiteral("TIPOGUIA"))->asString().trimmed();
            // Chooses the table that MARCACAO points into. The comparison is between texts: "1"
            // and "2" look in MARCACIRURGIA, "3" looks in MARCACAO, and an empty type sorts before
            // "3" and so also goes to MARCACIRURGIA.
            const bool cirurgia = tipo < QLatin1String("3");
            // Uses the dataset's own database and transaction, so the booking is read in the same
            // context in which the row is about to be written.
            db::Query q(ds.database(), ds.transaction());
            q.setSql(cirurgia ? QStringLiteral("SELECT DATA, CODIGOPAC FROM MARCACIRURGIA WHERE NUMERO = :N")
                              : QStringLiteral("SELECT DATA, CODIGOPAC FROM MARCACAO WHERE NUMERO = :N"));
            q.setParam(QStringLiteral("N"), marcacao->asInteger());
            q.open();
            // Finding the number is not enough: the booking must also belong to the same
            // CODIGOPAC, otherwise the item would take the date of another patient's appointment.
            if (!q.isEmpty() && q.fieldByName(QStringLiteral("CODIGOPAC"))->asInteger() == ds.fieldByName(QStringLiteral("CODIGOPAC"))->asInteger()) {
                ds.fieldByName(QStringLiteral("DATAMARCACAO"))->setValue(q.fieldByName(QStringLiteral("DATA"))->value());
            } else {
                marcacao->clear();
                // Without its booking the item falls back from Marcado to Autorizado. Any other
                // status says nothing about the booking and is kept.
                if (ds.fieldByName(QStringLiteral("STATUS"))->asInteger() == ca::Marcado) ds.fieldByName(QStringLiteral("STATUS"))->setValue(int(ca::Autorizado));
            }
        }
        // Stores an explicit "0" for an item with no deactivation flag, so a row posted here does
        // not keep a null or blank one.
        if (caAcoesVazio(ds.fieldByName(QStringLiteral("DESATIVAR")))) ds.fieldByName(QStringLiteral("DESATIVAR"))->setValue(QStringLiteral("0"));
    };
    d->afterPost = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
}

// Posts only a row in edit state, and so fires the beforePost rules. The actions call it before
// they read the list again or change rows directly. An exception from the post passes through the
// caller, so the action that follows does not run.
void TControleAutoriza::gravaEdicao()
{
    if (Solicitacao->state() == db::State::Edit) Solicitacao->post();
}

// Returns true when the cell was painted here and false for the columns and null statuses it does
// not handle. Each path that changes the painter restores it before returning.
bool TControleAutoriza::pintaCelula(QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f)
{
    const QString nome = f->fieldName().toUpper();
    if (nome == QLatin1String("ORDEM")) {
        // The row's position in the list.
        p->save();
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // linha counts from 0, so the first row shows 1.
        p->drawText(o.rect, Qt::AlignCenter, QString::number(linha + 1));
        p->restore();
        return true;
    }
    if (nome != QLatin1String("STATUS")) return false;
    // f serves only to name the column. The value is asked of the grid by row number, because the
    // row being painted need not be the dataset's current one.
    const QVariant v = Grade->valueAt(linha, QStringLiteral("STATUS"));
    if (v.isNull()) return false;
    const int status = v.toInt();
    p->save();
    // The whole cell is filled first, so the selection colour stays visible in the 2-pixel margin
    // around the coloured mark.
    p->fillRect(o.rect, o.state & QStyle::State_Selected ? o.palette.highlight() : o.palette.base());
    const QRect marca = o.rect.adjusted(2, 2, -2, -2);
    p->setBrush(caAcoesCorStatus(status));
    p->setPen(Qt::NoPen);
    p->drawRoundedRect(marca, 4, 4);
    p->setPen(Qt::white);
    p->drawText(marca, Qt::AlignCenter, ca::TextoStatus(status));
    p->restore();
    return true;
}

// Shows the OPME text of the current row's request. The text is fetched by a separate query, and
// only when TEMOPME is "S". In the other cases texto stays empty, which both wipes the text of the
// previous row and hides the panel.
void TControleAutoriza::mostraOPME()
{
    QString texto;
    if (Solicitacao->active() && !Solicitacao->isEmpty() && Solicitacao->fieldByName(QStringLiteral("TEMOPME"))->asString() == QLatin1String("S")) {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT OPME FROM SOLICITAGUIA WHERE NUMERO = :N"));
        q.setParam(QStringLiteral("N"), Solicitacao->fieldByName(QStringLiteral("NUMERO"))->value());
        q.open();
        if (!q.isEmpty()) texto = q.field(0)->asString();
    }
    TextoOPME->setPlainText(texto);
    PainelOPME->setVisible(!texto.trimmed().isEmpty());
}

// Sets the menu entries for the current row. The item's own MARCACAO is tested first, so the count
// query runs only for a booked item.
void TControleAutoriza::preparaMenu()
{
    const bool temLinha = indiceAtual() != 0;
    bool outros = false;
    if (temLinha && !Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->isNull()) {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = :N AND MARCACAO IS NULL"));
        q.setParam(QStringLiteral("N"), Solicitacao->fieldByName(QStringLiteral("NUMERO"))->value());
        q.open();
        // COUNT(*) returns one row even when nothing matches, so the field can be read without
        // testing for an empty result.
        outros = q.field(0)->asInteger() > 0;
    }
    // Shown only for a booked item whose request has items without booking.
    Associar->setVisible(outros);
    // The -1 stands for "no row" and avoids reading a field of an empty list.
    const int status = temLinha ? Solicitacao->fieldByName(QStringLiteral("STATUS"))->asInteger() : -1;
    // Admission applies only to guide type "1", and only while the item is authorised or booked.
    Internamento->setEnabled(temLinha && Solicitacao->fieldByName(QStringLiteral("TIPOGUIA"))->asString().trimmed() == QLatin1String("1")
                             && (status == ca::Autorizado || status == ca::Marcado));
    for (QAction* a : {LimparData, Avaliacao}) a->setEnabled(temLinha);
    MarcarXml->setEnabled(temLinha);
}

void TControleAutoriza::IncluirNovoClick()
{
    ExigeDireito(this, "INCLUIR");
    gravaEdicao();
    TSolicitaInter& janela = SolicitaInter(this);
    // 0 asks the window for a new request; EditarSolicitacaoClick passes the number of an existing
    // one. It is set before the window is shown.
    janela.Solicita = 0;
    if (mostraSolicitaInter) mostraSolicitaInter(janela);
    else janela.exec();
    // Goes back to the filter controls, so a condition left by one of the searches is replaced.
    // Editing calls leLista instead and keeps the condition in force.
    Filtrar();
}

void TControleAutoriza::EditarSolicitacaoClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!indiceAtual()) return;
    gravaEdicao();
    // Kept because leLista loses the current position. INDICE identifies the item, while NUMERO is
    // the request's and can be shared by several rows.
    const int indice = indiceAtual();
    TSolicitaInter& janela = SolicitaInter(this);
    janela.Solicita = Solicitacao->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    if (mostraSolicitaInter) mostraSolicitaInter(janela);
    else janela.exec();
    leLista();
    Solicitacao->locate(QStringLiteral("INDICE"), {indice});
}

// Common end of the three searches. The pending edit is posted while its row is still current;
// then the search condition takes the place of the filter's. It stays in m_condicao, so later
// calls to leLista keep to the search until Filtrar rebuilds it.
void TControleAutoriza::aplicaBusca(const ca::Condicao& c)
{
    gravaEdicao();
    m_condicao = c;
    leLista();
}

// Searches by a patient picked from the list, or by what escolhePaciente returns when it is set.
// The code stays 0 when nothing is chosen, and then the current list is left untouched.
void TControleAutoriza::LocalizaPaciente()
{
    qint64 codigo = 0;
    if (escolhePaciente) {
        codigo = escolhePaciente();
    } else if (TConsultaListaPac* lista = ConsultaListaPac()) {
        // The list serves here only to choose a patient, so including a new one is switched off
        // before it is shown.
        lista->btnIncluir->setVisible(false);
        lista->btnIncluir->setEnabled(false);
        lista->BitBtn4->setVisible(false);
        lista->Incluir = false;
        lista->TeclaInicial.clear();
        if (lista->ShowPaciente() == 1) codigo = qint64(lista->CodigoPacNo());
    }
    if (codigo > 0) aplicaBusca(ca::CondicaoBusca(ca::Busca::Paciente, codigo));
}

void TControleAutoriza::LocalizaCodigoPaciente()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo Paciente..."));
    // Cancelling the box and confirming it blank both end the search without a message; only text
    // that is not an acceptable number shows an error.
    if (!t || t->trimmed().isEmpty()) return;
    qint64 codigo = 0;
    QString erro;
    if (!ca::NumeroDigitado(*t, codigo, erro)) {
        ui::error(erro);
        return;
    }
    aplicaBusca(ca::CondicaoBusca(ca::Busca::Paciente, codigo));
}

// Same steps as LocalizaCodigoPaciente, but the number typed is matched as a request number, so
// the result is the items of that request.
void TControleAutoriza::LocalizaSolicitacao()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo Solicitação/Autorização..."));
    if (!t || t->trimmed().isEmpty()) return;
    qint64 numero = 0;
    QString erro;
    if (!ca::NumeroDigitado(*t, numero, erro)) {
        ui::error(erro);
        return;
    }
    aplicaBusca(ca::CondicaoBusca(ca::Busca::Solicitacao, numero));
}

void TControleAutoriza::LimparDataAutorizacao()
{
    ExigeDireito(this, "ALTERAR");
    // The pending edit is saved first, since the change below goes straight to the database and
    // the list is then read again.
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    // On false the notice about the other station has already been shown and nothing has changed,
    // so there is no need to read the list again.
    if (!gravaSemTrava([&] { ca::LimpaDataAutorizacao(*SGBD()->Fatura, indice); })) return;
    releMesmaLinha();
}

// Marks the items now in the list, not every item in the database: the rows are walked to collect
// each INDICE and the whole set goes into a single change. If one row is held elsewhere, none is
// marked.
void TControleAutoriza::MarcarTodosXml()
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    QList<int> indices;
    for (Solicitacao->first(); !Solicitacao->eof(); Solicitacao->next())
        indices << Solicitacao->fieldByName(QStringLiteral("INDICE"))->asInteger();
    if (!gravaSemTrava([&] { ca::MarcaTodosXml(*SGBD()->Fatura, indices); },
                       QStringLiteral("Um dos itens está sendo alterado em outra estação; nenhum foi marcado. Tente novamente em instantes.")))
        return;
    leLista();
}

void TControleAutoriza::MarcacaoAvaliacao()
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    if (!indiceAtual()) return;
    // Nothing comes back: the evaluation booked this way is not the item's.
    if (abreLivro()) Marcacao->setWindowTitle(QStringLiteral("Marcacao de Consultas"));
}

void TControleAutoriza::RegistrarInternamento()
{
    ui::information(QStringLiteral("O internamento do paciente é registrado na recepção de internação."));
}

void TControleAutoriza::InformacoesPaciente()
{
    if (!indiceAtual()) return;
    db::Query q;
    NaPrincipal(q);
    // The LEFT JOIN keeps a patient whose insurer is missing or not found; the insurer's name then
    // comes back empty.
    q.setSql(QStringLiteral("SELECT P.A_NOME, P.SEGURADO, P.COMPLEMENTO, P.NUMERO, P.IDENTIDADE, P.MATRICULA, P.NASC, P.ENDERECO, "
                            "P.CODIGOPAC, P.BAIRRO, P.TELEFONE, P.CELULAR, P.CIDADE, P.UF, P.PLANO, C.A_NOME AS CONVENIO "
                            "FROM PACIENTE P LEFT JOIN CONVENIO C ON C.CONVENIO = P.CONVENIO WHERE P.CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), Solicitacao->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    q.open();
    TPacDados* dados = PacDados(this);
    // Has to come before the filling: poe skips empty values, so without it a label could go on
    // showing text from an earlier patient.
    dados->LimpaCampos();
    dados->w_VemdaOnde->setText(QStringLiteral("CONTROLEAUTORIZA"));
    const auto tx = [&q](const char* nome) { return q.isEmpty() ? QString() : q.fieldByName(QLatin1String(nome))->asString().trimmed(); };
    const auto poe = [](QLabel* rotulo, const QString& valor) {
        if (!valor.isEmpty()) rotulo->setText(valor);
    };
    if (!q.isEmpty()) {
        poe(dados->NomePaciente, tx("A_NOME"));
        poe(dados->Titular, tx("SEGURADO"));
        poe(dados->Matricula, tx("MATRICULA"));
        const QDate nasc = q.fieldByName(QStringLiteral("NASC"))->asDate();
        // A missing or invalid birth date leaves the label as LimpaCampos left it.
        if (nasc.isValid()) poe(dados->Nasc, nasc.toString(QStringLiteral("dd/MM/yyyy")));
        poe(dados->Convenio, tx("CONVENIO"));
        // The parts are joined in a fixed pattern, for example "Rua A, 10, Apto 2,Centro". Only
        // the street decides whether the line is shown; an empty complement leaves its commas, as
        // in "Rua A, 10, ,Centro".
        if (!tx("ENDERECO").isEmpty())
            poe(dados->Endereco, tx("ENDERECO") + QStringLiteral(", ") + tx("NUMERO") + QStringLiteral(", ") + tx("COMPLEMENTO") + QStringLiteral(",")
                                     + tx("BAIRRO"));
        poe(dados->w_Plano, tx("PLANO"));
        poe(dados->w_CodigoPacVV, tx("CODIGOPAC"));
        if (!tx("CIDADE").isEmpty()) poe(dados->CidadeUF, tx("CIDADE") + QStringLiteral("/") + tx("UF"));
    }
    // The window opens even when the query found no patient, with its labels just cleared.
    dados->exec();
}

// Does not call gravaEdicao, so a row still being typed remains in edit and is not saved by
// looking at its audit text.
void TControleAutoriza::AuditoriaClick()
{
    const int indice = indiceAtual();
    if (!indice) return;
    ui::information(ca::TextoAuditoria(*SGBD()->Fatura, indice));
}

void TControleAutoriza::ListarClick()
{
    // Created once and reused, with this window as its parent. The QPointer turns null if the
    // dialog is destroyed, and the next click then creates another.
    if (!m_listagem) m_listagem = new TFiltroAtendimento(this);
    m_listagem->setWindowTitle(QStringLiteral("Controle de Autorizações"));
    if (mostraListagem) mostraListagem(*m_listagem);
    else m_listagem->exec();
}
