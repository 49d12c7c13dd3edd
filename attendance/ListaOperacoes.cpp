/*
 * Adds a row of command buttons and a small procedure form above the attendance list, and runs
 * account operations over the listed attendances. A command hands its work to percorre, which
 * moves the cursor of CPSPesquisa; the work then loads that attendance into the shared datasets
 * and changes it there. The insurer has to be positioned before convenioParticular or the price
 * tables are read, because these look at the current row of Convenio. The two commands that write
 * procedure lines in bulk hold the line events empty and commit once at the end.
 */
#include "attendance/ListaOperacoes.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <utility>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/FiltroCPS.h"
#include "core/Arredonda.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosTabelas.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Holds a dataset or field event empty for a command and puts the handler
// back on every way out, errors included.
template <class E>
class ListaSemRegra {
public:
    // replace hands back the handler that was set, and m_antes keeps it until the destructor moves
    // it into the event again. Copying is deleted because two guards would both try to restore the
    // same handler.
    explicit ListaSemRegra(E& evento) : m_evento(evento), m_antes(evento.replace(nullptr)) {}
    ~ListaSemRegra() { (void)m_evento.replace(std::move(m_antes)); }
    ListaSemRegra(const ListaSemRegra&) = delete;
    ListaSemRegra& operator=(const ListaSemRegra&) = delete;

private:
    // A reference, not a copy, so the dataset or field that owns the event has to outlive the
    // guard.
    E& m_evento;
    typename E::Handler m_antes;
};

// The procedure items' code rule and their edit and post events, held
// empty together for a command that writes items without their rules.
struct ListaItensSemRegras {
    // The code rule belongs to the CODIGOAMB field, not to the dataset, so that field has to exist
    // here and stay the same object while the commands close and reopen the lines under this
    // guard.
    explicit ListaItensSemRegras(db::DataSet* linhas)
        : codigo(linhas->fieldByName(QStringLiteral("CODIGOAMB"))->onValidate), antesEditar(linhas->beforeEdit),
          antesGravar(linhas->beforePost), depoisEditar(linhas->afterEdit), depoisGravar(linhas->afterPost)
    {
    }
    ListaSemRegra<decltype(db::Field::onValidate)> codigo;
    ListaSemRegra<decltype(db::DataSet::beforeEdit)> antesEditar;
    ListaSemRegra<decltype(db::DataSet::beforePost)> antesGravar;
    ListaSemRegra<decltype(db::DataSet::afterEdit)> depoisEditar;
    ListaSemRegra<decltype(db::DataSet::afterPost)> depoisGravar;
};

QPushButton* listaBotao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    return b;
}

}  // namespace

// When the window has no pnListaCPS, or its layout is no box layout, nothing is built and
// EdCodProc and Edit1 stay null. Otherwise the two groups go in at positions 0 and 1, above what
// the panel already holds.
TOperacoesLista::TOperacoesLista(TCad_CPS* janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("OperacoesLista"));
    auto* painel = janela->findChild<QFrame*>(QStringLiteral("pnListaCPS"));
    auto* lay = painel ? qobject_cast<QBoxLayout*>(painel->layout()) : nullptr;
    if (!lay) return;
    auto* botoes = new QWidget(painel);
    botoes->setObjectName(QStringLiteral("pnBotoesLista"));
    auto* grade = new QGridLayout(botoes);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(2);
    // Pairs a new button with the method it runs; the loop below places the buttons from left to
    // right in this order, so a further command needs just one more entry.
    const std::pair<QPushButton*, void (TOperacoesLista::*)()> comandos[] = {
        {listaBotao(botoes, "SpeedButton46", QStringLiteral("Total"), QString::fromUtf8("Recalcular valores do CPS somente em Relação ao Total da Conta")),
         &TOperacoesLista::SpeedButton46Click},
        {listaBotao(botoes, "SpeedButton6", QStringLiteral("Totais"), QStringLiteral("Recalcular os totais de todas as contas da lista")),
         &TOperacoesLista::SpeedButton6Click},
        {listaBotao(botoes, "SpeedButton25", QStringLiteral("Part."), QStringLiteral("Confirmar CPS Part. Financ.")),
         &TOperacoesLista::SpeedButton25Click},
        {listaBotao(botoes, "BotaoCOp", QStringLiteral("CO"), QStringLiteral("Recalcular valores do CPS CO")), &TOperacoesLista::BotaoCOpClick},
        {listaBotao(botoes, "SpeedButton22", QStringLiteral("Recalc."), QStringLiteral("Recalcular valores do CPS do Filtro Ativo")),
         &TOperacoesLista::SpeedButton22Click},
        // Its name in the form belongs to the outpatient account's "Calc.".
        {listaBotao(botoes, "SpeedButton51Lista", QStringLiteral("Sincr."), QStringLiteral("Sincronizar Codigos")),
         &TOperacoesLista::SpeedButton51Click},
    };
    int coluna = 0;
    for (const auto& [botao, faz] : comandos) {
        grade->addWidget(botao, 0, coluna++);
        // The method pointer is copied into the lambda because the array it comes from is gone
        // when the constructor ends.
        connect(botao, &QPushButton::clicked, this, ui::guarded([this, f = faz] { (this->*f)(); }));
    }
    lay->insertWidget(0, botoes);

    // One procedure into every account, where the company imports procedures.
    auto* processar = new QFrame(painel);
    processar->setObjectName(QStringLiteral("Panel18"));
    auto* lp = new QGridLayout(processar);
    lp->setContentsMargins(0, 0, 0, 0);
    EdCodProc = new QLineEdit(processar);
    EdCodProc->setObjectName(QStringLiteral("EdCodProc"));
    // Ten characters leave room for the longer form of the code, a group of two followed by the
    // eight of the procedure; SpeedButton61Click splits it.
    EdCodProc->setMaxLength(10);
    Edit1 = new QLineEdit(processar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lp->addWidget(new QLabel(QString::fromUtf8("Cód Proc."), processar), 0, 0);
    lp->addWidget(EdCodProc, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Cod. Prof."), processar), 1, 0);
    lp->addWidget(Edit1, 1, 1);
    QPushButton* botao = listaBotao(processar, "SpeedButton61", QStringLiteral("Processar"), QStringLiteral("Processar"));
    lp->addWidget(botao, 0, 2, 2, 1);
    connect(botao, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton61Click(); }));
    lay->insertWidget(1, processar);
    // The form is built even when the parameter is not S and is merely hidden, so the two edits
    // can be read either way.
    processar->setVisible(LeParametro(QStringLiteral("ImportarProcCPS")).trimmed().toUpper() == QLatin1String("S"));
}

// Row numbers start at 0, so a list of three is visited as 0, 1 and 2. The work must not reopen
// the list or add or remove rows, or the count taken beforehand no longer fits. A return inside
// the work skips just that attendance, and an empty or closed list does nothing.
void TOperacoesLista::percorre(const std::function<void()>& faz)
{
    db::Query* lista = DadosAtendimento()->CPSPesquisa;
    if (!lista->active() || lista->isEmpty()) return;
    // Every row of the list, the ones above the current row included; the
    // count is taken first, so each listed attendance is visited once.
    const int linhas = lista->recordCount();
    for (int i = 0; i < linhas; ++i) {
        lista->setRecNo(i);
        faz();
    }
}

// Searches only when the current insurer is another one, which saves a locate for neighbouring
// attendances of the same insurer. Although const, it moves the shared Convenio dataset.
void TOperacoesLista::posicionaConvenio(int convenio) const
{
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    if (regra::inteiro(c, "CONVENIO") != convenio) c->locate(QStringLiteral("CONVENIO"), {convenio});
}

// Judges the insurer that Convenio stands on, so posicionaConvenio has to run first for the
// attendance in hand.
bool TOperacoesLista::convenioParticular() const { return regra::tx(DadosConvenios()->Convenio, "PARTICULAR").trimmed() == QLatin1String("S"); }

void TOperacoesLista::SpeedButton46Click()
{
    TDados* d = Dados();
    // Read once before the loop, so the whole list is handled in the same mode.
    const bool comPrecos = LeParametro(QStringLiteral("RecalculoListaComPrecos")).trimmed().toUpper() == QLatin1String("S");
    percorre([&] {
        posicionaConvenio(regra::inteiro(DadosAtendimento()->CPSPesquisa, "CONVENIO"));
        // Tested on the list row before loading, which spares the load for attendances that are
        // left out. A null FATURA is left out as well as a nonzero one.
        if (regra::nulo(DadosAtendimento()->CPSPesquisa, "FATURA") || regra::inteiro(DadosAtendimento()->CPSPesquisa, "FATURA") != 0 || convenioParticular()) return;
        TFiltroCPS::MostraAtendimentoPesquisa();
        if (comPrecos) {
            // The edit and post handlers of CPS1 are held back just for the price steps; they are
            // in place again when the block ends, before the totals are calculated.
            ListaSemRegra antesEditar(DadosAtendimento()->CPS1->beforeEdit);
            ListaSemRegra antesGravar(DadosAtendimento()->CPS1->beforePost);
            // FATURA is tested again on the loaded attendance, since the list row was read earlier
            // and may no longer agree with it.
            if (regra::inteiro(DadosAtendimento()->CPS1, "FATURA") == 0) m_janela->SpeedButton30Click();
            m_janela->DBEdit2DblClick();
            m_janela->DBEdit5DblClick();
        }
        d->CalculaTotalCPS();
    });
    ui::information(QStringLiteral("Termino do Recalculo"));
}

// Unlike SpeedButton46Click it tests neither FATURA nor the insurer's kind, so billed and private
// accounts are totalled too.
void TOperacoesLista::SpeedButton6Click()
{
    TDados* d = Dados();
    percorre([&] {
        posicionaConvenio(regra::inteiro(DadosAtendimento()->CPSPesquisa, "CONVENIO"));
        TFiltroCPS::MostraAtendimentoPesquisa();
        d->CalculaTotalCPS();
    });
    ui::information(QStringLiteral("Termino do Recalculo"));
}

void TOperacoesLista::SpeedButton25Click()
{
    const bool mestre = UsuarioMestre(Sessao().UsuarioEmUso);
    percorre([&] {
        posicionaConvenio(regra::inteiro(DadosAtendimento()->CPSPesquisa, "CONVENIO"));
        if (!convenioParticular()) return;
        TFiltroCPS::MostraAtendimentoPesquisa();
        // An account with a nonzero FATURA is saved again only for a master user; for others it is
        // passed over and the loop goes on.
        if (regra::inteiro(DadosAtendimento()->CPS1, "FATURA") != 0 && !mestre) return;
        // The whole save of the window, with its checks for private attendances.
        m_janela->ActEditarExecute();
        m_janela->ActGravarExecute();
    });
    ui::information(QStringLiteral("Termino da checagem"));
}

// Works in two ways. Where FROMCONVENIO is 10 and CODIGOPLA is 7 it just fills in blank
// APRESENTACAO fields; otherwise it works out costs line by line. The inner block ends before the
// closing message, so the line events are back in place when the message opens. An error leaves
// the loop before the commit.
void TOperacoesLista::BotaoCOpClick()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    {
        // No repricing, lock check, automatic line or per-line commit while the costs are written.
        ListaItensSemRegras semRegras(linhas);
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        const int profissional = LeParametro(QStringLiteral("PROFISSIONALPADRAO")).trimmed().toInt();
        percorre([&] {
            TFiltroCPS::MostraAtendimentoPesquisa();
            if (!DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
            posicionaConvenio(regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"));
            const bool sus = regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") == 10;
            const QVariant cps = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value();
            // Closed and opened again so that the lines are read afresh for the attendance just
            // loaded.
            linhas->close();
            linhas->open();
            if (sus && regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA") == 7) {
                // The earliest row by DATA1 supplies the value. Text and found flag are both taken
                // before the query is closed, as its row is not available afterwards.
                q.setSql(QStringLiteral("SELECT FIRST 1 AIH_APRES FROM CPSSUSAIH WHERE CODIGOCPS = :CPS ORDER BY DATA1"));
                q.setParam(QStringLiteral("CPS"), cps);
                q.open();
                const QString apresentacao = q.eof() ? QString() : regra::tx(&q, "AIH_APRES");
                const bool achou = !q.eof();
                q.close();
                for (linhas->first(); !linhas->eof(); linhas->next()) {
                    // Lines that already carry an APRESENTACAO keep it, and without a CPSSUSAIH
                    // row no line is written.
                    if (!achou || !regra::tx(linhas, "APRESENTACAO").trimmed().isEmpty()) continue;
                    linhas->edit();
                    regra::poe(linhas, "APRESENTACAO", apresentacao);
                    linhas->post();
                }
                // Leaves the lambda, not the command: this attendance is done and percorre goes on
                // to the next.
                return;
            }
            const QString moedaCo = regra::tx(DadosConvenios()->Convenio, "MOEDACORX").trimmed();
            // The insurer's own cost currency comes first; when MOEDACORX is blank, the currency
            // in MOETABRX is used.
            const QVariant moeda = moedaCo.isEmpty() ? DadosConvenios()->Convenio->fieldByName(QStringLiteral("MOETABRX"))->value() : QVariant(moedaCo.toInt());
            // Starts false for each attendance and turns true at a line of grade 6, so it affects
            // the grade 1 lines that come after that line.
            bool anestesista = false;
            for (linhas->first(); !linhas->eof(); linhas->next()) {
                q.setSql(QStringLiteral("SELECT CH, CO FROM SERVICOS WHERE CODIGOSERV = :SERV"));
                q.setParam(QStringLiteral("SERV"), linhas->fieldByName(QStringLiteral("CODIGOSERV"))->value());
                q.open();
                // A line whose service is not in SERVICOS is left as it is.
                if (q.eof()) {
                    q.close();
                    continue;
                }
                const double ch = regra::num(&q, "CH");
                const double co = regra::num(&q, "CO");
                q.close();
                db::Query* m = DadosTabelas()->MoedasTab;
                // The rate is looked up again for each line because it depends on the line's own
                // date; both date parameters get that same day. The dataset is closed first so
                // that opening it runs with the new parameters.
                m->close();
                const QVariant dia = linhas->fieldByName(QStringLiteral("DATA"))->value();
                m->setParam(QStringLiteral("W_MOEDAS"), moeda);
                m->setParam(QStringLiteral("W_DATA"), dia);
                m->setParam(QStringLiteral("W_DATA1"), dia);
                m->open();
                // The service's CO times the rate of the day, rounded: 12 at a rate of 1.5 gives
                // 18. It is used just below, for insurers other than those of FROMCONVENIO 10.
                const double custo = core::Arredonda(co * regra::num(m, "A_VALOR"));
                if (!sus) {
                    // Both sides are rounded before comparing, so a line that already has the
                    // right cost is not edited or posted.
                    if (core::Arredonda(regra::num(linhas, "CO")) == custo) continue;
                    linhas->edit();
                    regra::poe(linhas, "CO", custo);
                    linhas->post();
                    continue;
                }
                const QString grau = regra::tx(linhas, "GRAUPARTICIPACAO").trimmed();
                if (grau == QLatin1String("6")) {
                    linhas->edit();
                    regra::poe(linhas, "CO", 0);
                    regra::poe(linhas, "VALOR", ch * 0.3);
                    linhas->post();
                    anestesista = true;
                    continue;
                }
                if (grau != QLatin1String("1")) continue;
                linhas->edit();
                regra::poe(linhas, "CO", 0);
                regra::poe(linhas, "VALOR", anestesista ? ch * 0.7 : ch);
                linhas->post();
                // The operational cost goes to the default professional on a line of its own.
                const int volta = linhas->recNo();
                const QVariant servico = linhas->fieldByName(QStringLiteral("CODIGOSERV"))->value();
                const QVariant grupo = linhas->fieldByName(QStringLiteral("GRUPOSUS"))->value();
                const QVariant codigoAmb = linhas->fieldByName(QStringLiteral("CODIGOAMB"))->value();
                // The cost line is in the surgeon line's currency (a line needs one).
                const QVariant moedaLinha = linhas->fieldByName(QStringLiteral("A_CODMOE"))->value();
                linhas->append();
                regra::poe(linhas, "CODIGOSERV", servico);
                regra::poe(linhas, "GRUPOSUS", grupo);
                regra::poe(linhas, "CODIGOAMB", codigoAmb);
                regra::poe(linhas, "A_MEDICOS", profissional);
                regra::poe(linhas, "VALOR", co);
                // The currency is filled in only when appending has not already given the line
                // one.
                if (regra::nulo(linhas, "A_CODMOE")) regra::poe(linhas, "A_CODMOE", moedaLinha);
                linhas->post();
                // Back to the line being handled, so that the loop's next() continues from there
                // and not from the appended line.
                linhas->setRecNo(volta);
            }
        });
        // One commit for the whole command.
        SGBD()->TransFatura->commitRetaining();
    }
    ui::information(QString::fromUtf8("Termino da Atualização do CO"));
}

// Both inputs are checked before the loop, so a wrong code length or a professional that is no
// number writes nothing to any attendance. The line events stay in force here, unlike in
// BotaoCOpClick.
void TOperacoesLista::SpeedButton61Click()
{
    const QString codigo = EdCodProc->text().trimmed();
    if (codigo.size() != 8 && codigo.size() != 10) {
        ui::error(QString::fromUtf8("O código deve ter 8 ou 10 dígitos"));
        return;
    }
    bool numero = false;
    // An empty text also leaves numero false and is refused.
    const int profissional = Edit1->text().trimmed().toInt(&numero);
    if (!numero) {
        ui::error(QString::fromUtf8("O código do profissional deve ser um número"));
        return;
    }
    percorre([&] {
        TFiltroCPS::MostraAtendimentoPesquisa();
        if (!DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
        db::DataSet* linhas = DadosConta()->CPS2;
        if (!linhas->active()) linhas->open();
        linhas->append();
        // For a ten-character code such as 0412345678, GRUPOSUS gets 04 and CODIGOAMB gets
        // 12345678. The group goes in first, so it is already set when the code's own rule runs.
        if (codigo.size() == 10) regra::poe(linhas, "GRUPOSUS", codigo.left(2));
        regra::poe(linhas, "CODIGOAMB", codigo.right(8));
        regra::poe(linhas, "A_MEDICOS", profissional);
        linhas->post();
    });
    ui::information(QString::fromUtf8("Termino da Importação dos Procedimentos"));
}

void TOperacoesLista::SpeedButton22Click()
{
    percorre([&] {
        posicionaConvenio(regra::inteiro(DadosAtendimento()->CPSPesquisa, "CONVENIO"));
        // Private insurers are dropped before the load, while FATURA is tested on the loaded
        // attendance.
        if (convenioParticular()) return;
        TFiltroCPS::MostraAtendimentoPesquisa();
        if (regra::inteiro(DadosAtendimento()->CPS1, "FATURA") == 0) m_janela->SpeedButton30Click();
    });
    ui::information(QStringLiteral("Termino do Recalculo"));
}

void TOperacoesLista::SpeedButton51Click()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    {
        // Only the names and service keys change: no repricing, lock check or per-line commit.
        ListaItensSemRegras semRegras(linhas);
        db::Query servico(SGBD()->Fatura, SGBD()->TransFatura);
        // The statement is set once; acha changes just the parameters between lookups.
        servico.setSql(QStringLiteral("SELECT CODIGOSERV, A_CODAMB, A_NOME FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODIGO"));
        // The service of the code in the table `tabela`; false when it has none.
        const auto acha = [&servico](const QString& tabela, const QString& codigo) {
            // After a true result servico stays open on the service found, and the caller reads
            // its key and name from there. The next call closes it.
            servico.close();
            servico.setParam(QStringLiteral("TABELA"), tabela.trimmed().toInt());
            servico.setParam(QStringLiteral("CODIGO"), codigo);
            servico.open();
            return !servico.isEmpty();
        };
        try {
            percorre([&] {
                posicionaConvenio(regra::inteiro(DadosAtendimento()->CPSPesquisa, "CONVENIO"));
                TFiltroCPS::MostraAtendimentoPesquisa();
                if (!DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
                db::Query* conv = DadosConvenios()->Convenio;
                const QString cbhpm = regra::tx(conv, "TABCBHPM").trimmed();
                // An insurer without a CBHPM table (none, or 0) uses its fee table.
                const QString honorarios = cbhpm.toInt() > 0 ? cbhpm : regra::tx(conv, "TABHON");
                const QString taxas = regra::tx(conv, "TABTAXA");
                linhas->close();
                linhas->open();
                for (linhas->first(); !linhas->eof(); linhas->next()) {
                    // A line that has a name counts as matched already and keeps its service key.
                    if (!regra::tx(linhas, "NOMEPROCEDIMENTO").trimmed().isEmpty()) continue;
                    const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
                    // The fee table is tried first and the charges table only when that fails, so
                    // servico holds whichever matched. A code found in neither leaves the line
                    // unchanged.
                    if (!acha(honorarios, codigo) && !acha(taxas, codigo)) continue;
                    linhas->edit();
                    regra::poe(linhas, "CODIGOSERV", servico.fieldByName(QStringLiteral("CODIGOSERV"))->value());
                    // When the name field is missing or read-only, the service key alone is
                    // written.
                    if (db::Field* nome = linhas->findField(QStringLiteral("NOMEPROCEDIMENTO")); nome && !nome->readOnly)
                        nome->setValue(regra::tx(&servico, "A_NOME").trimmed());
                    linhas->post();
                }
            });
        } catch (...) {
            // Drops a half-made edit while the line events are still held, so the dataset is not
            // left in edit state when the handlers come back. The error then goes on to the
            // caller.
            if (linhas->active() && linhas->state() != db::State::Browse) linhas->cancel();
            throw;
        }
        // One commit for the whole command.
        SGBD()->TransFatura->commitRetaining();
        // Reads the lines again so the dataset shows the keys and names just written.
        linhas->close();
        linhas->open();
    }
    ui::information(QStringLiteral("Termino da Sincronia de Codigos"));
}
