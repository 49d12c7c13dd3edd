// The bulletin's page "Consumo": the procedure and mat/med lines of the
// bulletin's account part, the kit launch, the transfers, the generics and
// the authorship of a line.
#include "surgery/BoletimConsumo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QChildEvent>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <initializer_list>

#include "attendance/AutoriaConta.h"
#include "attendance/IncluirPacote.h"
#include "attendance/KitTratamento.h"
#include "attendance/LinhasConta.h"
#include "attendance/LinhasInternacao.h"
#include "attendance/TransfTratProc.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DescricoesGuia.h"
#include "data/Pacotes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/Generico.h"
#include "platform/db/Query.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimCirurgico.h"

namespace {

ui::GridColumn consumoColuna(const char* campo, const char* titulo, int largura, bool visivel = true)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura, visivel};
}

// A closed set never counts as typing, whatever its state; in an open one any state but Browse
// does, so a new line and a changed one are treated alike.
bool consumoDigitando(const db::DataSet* ds) { return ds->active() && ds->state() != db::State::Browse; }

// Stands the shared attendance on `cps`. The refusal's text when another
// window is typing into it or into `linhas` (what it types is never
// dropped) or when the attendance is gone; empty when it stands.
QString consumoAtendimento(qint64 cps, std::initializer_list<db::DataSet*> linhas)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    // Already on this attendance: return before the typing test, so that a line being typed for
    // the same attendance does not block the page and nothing is reopened.
    if (cab->active() && !cab->isEmpty() && regra::tx(cab, "CODIGOCPS").toLongLong() == cps) return {};
    bool digitando = consumoDigitando(cab);
    // This has to come before the close below, which would discard the pending input. The header
    // and all the sets handed in are looked at, since any of them may hold work of another window.
    for (db::DataSet* ds : linhas) digitando = digitando || consumoDigitando(ds);
    if (digitando) return QStringLiteral("Há um atendimento em digitação em outra janela.\rConclua-o antes de lançar no Boletim.");
    cab->close();
    // Replaces the fifth line of the statement of CPS1, which must stay its WHERE line. The zero
    // in front does not change the number: 123 gives "=0123", compared as 123.
    cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(cps));
    cab->open();
    // When nothing is found the set stays open and empty; the isEmpty test at the top makes the
    // next call query again instead of taking it for a match.
    return cab->isEmpty() ? QStringLiteral("Prontuário não Encontrado") : QString();
}

}  // namespace

// Builds two sub-pages, each with its own button bar and grid. The grids get data sources without
// a data set: no line is shown until posiciona has stood the shared sets on the bulletin's part
// and called mostraLinhas(true).
TBoletimConsumo::TBoletimConsumo(TBoletimCirurgico* janela, QWidget* pagina) : QWidget(pagina), m_janela(janela)
{
    setObjectName(QStringLiteral("BoletimConsumo"));
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    PageControlConsumo = new QTabWidget(this);
    PageControlConsumo->setObjectName(QStringLiteral("PageControlConsumo"));
    PageControlConsumo->setTabPosition(QTabWidget::West);
    corpo->addWidget(PageControlConsumo);

    // Makes one sub-page and hands the grid back through the reference parameter. The bar is named
    // after the page plus "Botoes", and the findChild calls below look it up by exactly that name;
    // changing one side alone leaves them with a null bar.
    const auto sub = [this](const char* nome, const QString& titulo, const QString& dica, ui::DBGrid*& grade, const char* nomeGrade) {
        auto* aba = new QWidget(PageControlConsumo);
        aba->setObjectName(QLatin1String(nome));
        auto* l = new QVBoxLayout(aba);
        l->setContentsMargins(2, 2, 2, 2);
        auto* barra = new QWidget(aba);
        barra->setObjectName(QLatin1String(nome) + QStringLiteral("Botoes"));
        auto* lb = new QHBoxLayout(barra);
        lb->setContentsMargins(0, 0, 0, 0);
        l->addWidget(barra);
        grade = new ui::DBGrid(aba);
        grade->setObjectName(QLatin1String(nomeGrade));
        l->addWidget(grade, 1);
        const int i = PageControlConsumo->addTab(aba, titulo);
        PageControlConsumo->setTabToolTip(i, dica);
        return aba;
    };
    TabHonorarios = sub("TabHonorarios", QStringLiteral("Honor. e Taxas"), QStringLiteral("Conta Amb/Emerg."), DBGridInter3, "DBGridInter3");
    TabMatMed = sub("TabMatMed", QStringLiteral("Mat/Med."), QStringLiteral("Material e Medicamento"), DBGrid32, "DBGrid32");

    QWidget* bp = TabHonorarios->findChild<QWidget*>(QStringLiteral("TabHonorariosBotoes"));
    botao(bp, "SpeedButton39", QStringLiteral("Incluir"), QStringLiteral("Incluir Item (INS)"), &TBoletimConsumo::SpeedButton39Click);
    botao(bp, "SpeedButton37", QStringLiteral("Excluir"), QStringLiteral("Excluir Item"), &TBoletimConsumo::SpeedButton37Click);
    botao(bp, "SpeedButton38", QStringLiteral("Kit"), QStringLiteral("Kit de Procedimento (Ctrl + Ins)"), &TBoletimConsumo::LancaKit);
    botao(bp, "SpeedButton45", QStringLiteral("Transferir"), QStringLiteral("Transfeir Procedimentos/Taxas Entre Tratamentos"),
          &TBoletimConsumo::SpeedButton45Click);
    botao(bp, "SpeedButton36", QStringLiteral("Orientação"), QStringLiteral("Orientação do Procedimento"), &TBoletimConsumo::SpeedButton36Click);
    botao(bp, "BitBtn10", QStringLiteral("Auditoria"), QStringLiteral("Auditoria"), &TBoletimConsumo::BitBtn10Click);
    // The cast holds because sub gives each bar a QHBoxLayout. The stretch goes in after the last
    // button, so the buttons stay packed to the left.
    static_cast<QHBoxLayout*>(bp->layout())->addStretch(1);
    QWidget* bm = TabMatMed->findChild<QWidget*>(QStringLiteral("TabMatMedBotoes"));
    botao(bm, "SpeedButton43", QStringLiteral("Incluir"), QStringLiteral("Incluir Item (INS)"), &TBoletimConsumo::SpeedButton43Click);
    botao(bm, "SpeedButton41", QStringLiteral("Excluir"), QStringLiteral("Excluir Item ( CTRL + DEL)"), &TBoletimConsumo::SpeedButton41Click);
    botao(bm, "SpeedButton42", QStringLiteral("Kit"), QStringLiteral("Kit de Procedimento (Ctrl + INS)"), &TBoletimConsumo::LancaKit);
    botao(bm, "SpeedButton44", QStringLiteral("Transferir"), QStringLiteral("Transfeir Mat/Med Entre Tratamentos"),
          &TBoletimConsumo::SpeedButton45Click);
    botao(bm, "SpeedButton40", QStringLiteral("Genéricos"), QStringLiteral("Lista de Genericos"), &TBoletimConsumo::SpeedButton40Click);
    botao(bm, "BitBtn11", QStringLiteral("Auditoria"), QStringLiteral("Auditoria"), &TBoletimConsumo::BitBtn11Click);
    static_cast<QHBoxLayout*>(bm->layout())->addStretch(1);

    // Owned by the page, while the line sets they will point at belong to DadosInternacao() and
    // are shared with other windows.
    m_fonteProcedimentos = new db::DataSource(this);
    m_fonteMatMed = new db::DataSource(this);
    DBGridInter3->setDataSource(m_fonteProcedimentos);
    DBGrid32->setDataSource(m_fonteMatMed);
    const auto c = [](const char* campo, const char* titulo, int largura, bool visivel = true) {
        return consumoColuna(campo, titulo, largura, visivel);
    };
    DBGridInter3->setColumns({c("A_DATA", "Data", 70), c("A_HORA", "Hora", 50), c("CODIGOAMB", "Codigo", 85),
                              c("A_NOME", "Descrição Proced./Taxa", 260), c("A_MEDICOS", "Prof.", 50),
                              c("A_NOME1", "Nome do Profissional", 180), c("QUANTIDADE", "Quant.", 45), c("VALOR", "Valor", 80),
                              c("CODESP", "Cod. Esp.", 55), c("PORTE", "Porte", 50), c("SENHA", "Senha", 80), c("COBRAR", "Cobrar", 45),
                              c("UNIDADENEGOCIO", "Unid. Negócio", 80, false)});
    DBGrid32->setColumns({c("A_DATA", "Data", 70), c("A_HORA", "Hora", 50), c("CODIGOMM", "Mat/Med.", 65), c("A_CODAMB", "Cod. AMB", 80),
                          c("A_NOME", "Descrição", 260), c("QUANTIDADE", "Quant.", 45), c("VALOR", "Valor", 75), c("TOTAL", "Total", 80),
                          c("A_MEDICOS", "Prof.", 50), c("NOMEMEDICO", "Nome do Profissional", 170),
                          c("UNIDADENEGOCIO", "Unid. Negócio", 80, false), c("COBRAR", "Cobrar", 50)});
    // Editors, lookups, painting and sorting as on the inpatient account page.
    linhasint::LigaGrades(DBGridInter3, DBGrid32);
    const auto lista = [](std::initializer_list<const char*> itens) {
        QStringList l;
        for (const char* i : itens) l << QString::fromUtf8(i);
        return l;
    };
    // These two lists are set after LigaGrades, which prepares editors on the same grids; keep
    // that order so that the shared setup does not run over them.
    DBGridInter3->setFieldEditor(QStringLiteral("PORTE"), {false, lista({"70%", "50%", "30%", "15%", "Apto", "+50%"}), false});
    DBGridInter3->setFieldEditor(QStringLiteral("COBRAR"), {false, lista({"S", "N"}), false});
    // Every lookup first stands the lines on this bulletin's part.
    DBGridInter3->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(false, f->fieldName(), tecla, primeira); };
    DBGrid32->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(true, f->fieldName(), tecla, primeira); };
    for (ui::DBGrid* g : {DBGridInter3, DBGrid32}) {
        // Ctrl+Insert launches a kit; a plain Insert is the grid's own new line.
        g->onKeyDown = [this](QKeyEvent* e) {
            // The modifiers must be exactly Ctrl. Any other key returns false and is left to the
            // grid, true marks it as handled.
            if (e->key() != Qt::Key_Insert || e->modifiers() != Qt::ControlModifier) return false;
            ui::runGuarded([this] { LancaKit(); });
            return true;
        };
        g->installEventFilter(this);
        g->setTitleColor(ui::colorFromNumber(0x004000));
    }
}

TBoletimConsumo::~TBoletimConsumo()
{
    // The shared line sets outlive the page: they forget its data sources.
    m_fonteProcedimentos->setDataSet(nullptr);
    m_fonteMatMed->setDataSet(nullptr);
}

// Makes one button in the bar's layout, bound to a member function. Without focus of its own, a
// click leaves the focus in the grid and so sets off no focus event in eventFilter.
QPushButton* TBoletimConsumo::botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica,
                                   void (TBoletimConsumo::*acao)())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    pai->layout()->addWidget(b);
    // The action runs inside runGuarded because Qt does not support exceptions leaving a slot, and
    // handlers such as LancaKit do let them out.
    connect(b, &QPushButton::clicked, this, [this, acao] { ui::runGuarded([this, acao] { (this->*acao)(); }); });
    return b;
}

// Watches both grids and only observes: the event always goes on to the base class, so the grids
// still handle their focus themselves.
bool TBoletimConsumo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // While either grid has the focus the titles of both are green.
        const bool foco = e->type() == QEvent::FocusIn;
        for (ui::DBGrid* g : {DBGridInter3, DBGrid32}) g->setTitleColor(foco ? QColor(0, 128, 0) : ui::colorFromNumber(0x004000));
        // Typing into a grid works on this bulletin's part, whatever another window did meanwhile.
        if (foco && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason && !posicionada())
            ui::runGuarded([this] { posiciona(false); });
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- standing on the bulletin's part

bool TBoletimConsumo::posicionada() const
{
    const qint64 cps = m_janela->atendimentoAtual();
    const qint64 tratamento = regra::tx(m_janela->NotaSala1, "TRATAMENTO").toLongLong();
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::DataSet* parte = DadosInternacao()->Inter2;
    // All must agree: the attendance in CPS1, the same attendance and the bulletin's treatment in
    // Inter2, and a bound data source. The last test makes the answer false after Fecha or a
    // refusal, when the sets may still match but the grids show nothing.
    return cps > 0 && tratamento > 0 && cab->active() && !cab->isEmpty() && regra::tx(cab, "CODIGOCPS").toLongLong() == cps &&
           parte->active() && !parte->isEmpty() && regra::tx(parte, "CODIGOINT").toLongLong() == cps &&
           regra::tx(parte, "TRATAMENTO").toLongLong() == tratamento && m_fonteProcedimentos->dataSet();
}

// Binding and enabling go together: whenever the lines are taken away the sub-pages are disabled
// too, so that no grid can be used without its set.
void TBoletimConsumo::mostraLinhas(bool sim)
{
    m_fonteProcedimentos->setDataSet(sim ? DadosInternacao()->Inter3 : nullptr);
    m_fonteMatMed->setDataSet(sim ? DadosInternacao()->Inter32 : nullptr);
    PageControlConsumo->setEnabled(sim);
}

// Stands the shared sets on the window's attendance and treatment, in the order attendance, part,
// lines, and returns whether that worked. Each refusal first unbinds and disables the page; avisa
// only decides whether the text is also told to the user.
bool TBoletimConsumo::posiciona(bool avisa)
{
    const auto recusa = [&](const QString& texto) {
        mostraLinhas(false);
        if (avisa) regra::recusa(ui::MsgKind::Information, texto);
        return false;
    };
    const qint64 cps = m_janela->atendimentoAtual();
    if (cps <= 0) return recusa(QStringLiteral("Favor selecionar Primeiro um Prountuário"));
    const qint64 tratamento = regra::tx(m_janela->NotaSala1, "TRATAMENTO").toLongLong();
    if (tratamento <= 0) return recusa(QStringLiteral("Favor selecionar o Tratamento do Boletim"));
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::DataSet* parte = DadosInternacao()->Inter2;
    db::DataSet* procedimentos = DadosInternacao()->Inter3;
    db::DataSet* matmed = DadosInternacao()->Inter32;
    // Worked out before consumoAtendimento, which may reopen CPS1 and so hide that it had been
    // elsewhere. Example: CPS1 on attendance 500 and Inter2 on treatment 2, with a bulletin on
    // treatment 3. This is true, consumoAtendimento returns at once, and the locate below moves
    // the part to 3.
    const bool outraParte = !cab->active() || cab->isEmpty() || regra::tx(cab, "CODIGOCPS").toLongLong() != cps || !parte->active() ||
                            parte->isEmpty() || regra::tx(parte, "CODIGOINT").toLongLong() != cps ||
                            regra::tx(parte, "TRATAMENTO").toLongLong() != tratamento;
    // What another window is typing is never dropped to stand here.
    if (outraParte && (consumoDigitando(parte) || consumoDigitando(procedimentos) || consumoDigitando(matmed)))
        return recusa(QStringLiteral("Há um atendimento em digitação em outra janela.\rConclua-o antes de lançar no Boletim."));
    if (const QString erro = consumoAtendimento(cps, {parte, procedimentos, matmed}); !erro.isEmpty()) return recusa(erro);
    if (!parte->active()) parte->open();
    // Searched only when the part has to change. Without this refusal the lines shown and written
    // would be those of whichever part the set happened to stand on.
    if (outraParte && !parte->locate(QStringLiteral("TRATAMENTO"), {tratamento}))
        return recusa(QStringLiteral("Tratamento do Boletim não encontrado no atendimento"));
    // The part as stored now: a part sent or invoiced meanwhile refuses its lines.
    if (!consumoDigitando(parte) && !consumoDigitando(procedimentos) && !consumoDigitando(matmed)) parte->refresh();
    if (!procedimentos->active()) {
        procedimentos->open();
        // Remembered only when this page did the opening; Fecha closes a set on this flag alone,
        // so one opened by another window stays open.
        m_abriuProcedimentos = true;
    }
    if (!matmed->active()) {
        matmed->open();
        m_abriuMatMed = true;
    }
    mostraLinhas(true);
    return true;
}

// The form with a message, used by the buttons. Abre and the focus handler call posiciona(false),
// because merely showing the page or entering a grid should not raise a dialog.
void TBoletimConsumo::PosicionaConta() { posiciona(true); }

void TBoletimConsumo::Abre()
{
    // When everything already stands, showing the page again costs no refresh.
    if (!posicionada()) posiciona(false);
}

void TBoletimConsumo::Fecha()
{
    // The grids let go of the sets before these are closed.
    mostraLinhas(false);
    db::DataSet* procedimentos = DadosInternacao()->Inter3;
    db::DataSet* matmed = DadosInternacao()->Inter32;
    // Only what this page opened, and never a line being typed.
    if (m_abriuProcedimentos && procedimentos->active() && !consumoDigitando(procedimentos)) procedimentos->close();
    if (m_abriuMatMed && matmed->active() && !consumoDigitando(matmed)) matmed->close();
    // Cleared even if a line being typed kept a set open; from then on that set is treated like
    // one opened elsewhere. A later posiciona sets the flags afresh if it opens the sets again.
    m_abriuProcedimentos = m_abriuMatMed = false;
}

// ---------------------------------------------------------------- the buttons

void TBoletimConsumo::inclui(db::DataSet* linhas, ui::DBGrid* grade)
{
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    if (consumoDigitando(linhas)) return;
    linhas->append();
    // Raises the FocusIn that eventFilter watches. The part was positioned just before, so
    // posicionada holds and the new line is not disturbed.
    grade->setFocus();
}

// Positions first, so that the line removed is one of this bulletin's part; the question text goes
// to linhasint::Exclui, which both sub-pages share.
void TBoletimConsumo::exclui(db::DataSet* linhas, const QString& pergunta)
{
    ExigeDireito(m_janela, "EXCLUIR");
    PosicionaConta();
    linhasint::Exclui(linhas, pergunta);
}

void TBoletimConsumo::SpeedButton39Click() { inclui(DadosInternacao()->Inter3, DBGridInter3); }
void TBoletimConsumo::SpeedButton37Click() { exclui(DadosInternacao()->Inter3, QStringLiteral("Excluir Procedimento?")); }
void TBoletimConsumo::SpeedButton43Click() { inclui(DadosInternacao()->Inter32, DBGrid32); }
void TBoletimConsumo::SpeedButton41Click() { exclui(DadosInternacao()->Inter32, QStringLiteral("Excluir Mat/Med?")); }

// Shared by both Kit buttons and by Ctrl+Insert in either grid. It checks the line set in front,
// lets the user choose a kit, positions again and hands the part's number to the launch; on
// failure it restores the sets and passes the error on.
void TBoletimConsumo::LancaKit()
{
    // Pressed again while a launch runs (its messages let the events in): nothing more.
    if (m_lancando) return;
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    // The lines of the sub-page shown must be at rest; a line being typed keeps the launch out.
    db::DataSet* linhas = PageControlConsumo->currentWidget() == TabHonorarios ? DadosInternacao()->Inter3 : DadosInternacao()->Inter32;
    if (consumoDigitando(linhas)) return;
    m_lancando = true;
    // The flag falls on every way out, including a kit not chosen and an exception; otherwise one
    // failed launch would block all later ones.
    const auto fim = qScopeGuard([this] { m_lancando = false; });
    pacote::Kit kit;
    if (!kittratamento::EscolheKit(QDate::currentDate(), kit)) return;
    // The lookup was modal: the shared part may have moved meanwhile.
    PosicionaConta();
    // Read only after the second positioning. A number taken before the kit dialog could belong to
    // a part the shared set has since left.
    const double parte = DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->asFloat();
    try {
        pacote::LancaKitBoletim(parte, kit);
    } catch (...) {
        // The launch was undone: the lines read again show what is stored.
        for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32, DadosInternacao()->Inter2}) {
            // Pending input left by the broken launch is cancelled before the refresh and the
            // reopening, which are to start from sets at rest.
            if (consumoDigitando(ds)) ds->cancel();
        }
        DadosInternacao()->Inter2->refresh();
        for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32}) {
            ds->close();
            ds->open();
        }
        // Passed on so that the runGuarded around the button or key handler still deals with the
        // error.
        throw;
    }
}

// Serves the Transferir button of both sub-pages and asks for the change right, not the include
// right. The dialog gets the attendance of CPS1, so positioning has to come before it is read.
void TBoletimConsumo::SpeedButton45Click()
{
    ExigeDireito(m_janela, "ALTERAR");
    PosicionaConta();
    db::DataSet* cab = DadosAtendimento()->CPS1;
    auto* dialogo = ui::dialogoProprio<TTransfTratProc>(m_janela);
    dialogo->setCPS(regra::inteiro(cab, "CODIGOCPS"), cab->fieldByName(QStringLiteral("A_DATAFAT"))->value().toDate(),
                    QDateTime::currentDateTime());
    dialogo->exec();
    // The lines moved are read again.
    for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32})
        if (ds->active() && !consumoDigitando(ds)) {
            ds->close();
            ds->open();
        }
}

void TBoletimConsumo::SpeedButton36Click()
{
    PosicionaConta();
    core::MostraOrientacaoProcedimento(regra::tx(DadosInternacao()->Inter3, "CODIGOAMB").trimmed());
}

void TBoletimConsumo::SpeedButton40Click()
{
    PosicionaConta();
    db::DataSet* linhas = DadosInternacao()->Inter32;
    if (!linhas->active() || linhas->isEmpty()) return;
    // Created on first use and reused afterwards. The window is its parent and deletes it, so it
    // does not depend on this page's lifetime; the product is set anew before each run.
    if (!m_generico) {
        m_generico = new TGenerico(m_janela);
        m_generico->setObjectName(QStringLiteral("Generico"));
    }
    m_generico->setProduto(regra::inteiro(linhas, "CODIGOMM"));
    m_generico->exec();
}

void TBoletimConsumo::BitBtn10Click()
{
    PosicionaConta();
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (linhas->active() && !linhas->isEmpty()) linhasint::Auditoria(linhas);
}

void TBoletimConsumo::BitBtn11Click()
{
    PosicionaConta();
    db::DataSet* linhas = DadosInternacao()->Inter32;
    if (linhas->active() && !linhas->isEmpty()) linhasint::Auditoria(linhas);
}

void TBoletimConsumo::Busca(bool matMed, const QString& campo, int tecla, const QString& primeira)
{
    db::DataSet* linhas = matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3;
    // A lookup writes into the line: a new line needs the include right, a stored one the change right.
    ExigeDireito(m_janela, linhas->state() == db::State::Insert || (linhas->active() && linhas->isEmpty()) ? "INCLUIR" : "ALTERAR");
    // Only when something moved: posiciona refreshes the part, which is not wanted on each lookup
    // key.
    if (!posicionada()) PosicionaConta();
    linhasint::Busca(matMed, campo, tecla, primeira);
}

// ================================================================ "Consumo SUS"

TBoletimConsumoSUS::TBoletimConsumoSUS(TBoletimCirurgico* janela, QWidget* pagina) : QWidget(pagina), m_janela(janela)
{
    setObjectName(QStringLiteral("BoletimConsumoSUS"));
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    auto* atalhos = new QWidget(this);
    atalhos->setObjectName(QStringLiteral("PainelAtalhosSUS"));
    auto* la = new QHBoxLayout(atalhos);
    la->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(atalhos);
    PageControlSUS = new QTabWidget(this);
    PageControlSUS->setObjectName(QStringLiteral("PageControlSUS"));
    PageControlSUS->setTabPosition(QTabWidget::West);
    corpo->addWidget(PageControlSUS, 1);
    const auto sub = [this](const char* nome, const QString& titulo, const QString& dica, ui::DBGrid*& grade, const char* nomeGrade) {
        auto* aba = new QWidget(PageControlSUS);
        aba->setObjectName(QLatin1String(nome));
        auto* l = new QVBoxLayout(aba);
        l->setContentsMargins(2, 2, 2, 2);
        grade = new ui::DBGrid(aba);
        grade->setObjectName(QLatin1String(nomeGrade));
        l->addWidget(grade);
        const int i = PageControlSUS->addTab(aba, titulo);
        PageControlSUS->setTabToolTip(i, dica);
        return aba;
    };
    TabProcedimento = sub("TabProcedimento", QStringLiteral("Honor. e Taxas"), QStringLiteral("Conta Amb/Emerg."), GridProcedimento, "GridProcedimento");
    TabMatMedSUS = sub("TabMatMedSUS", QStringLiteral("Mat/Med."), QStringLiteral("Material e Medicamento"), GridMatMed, "GridMatMed");
    const auto botao = [this, atalhos, la](const char* nome, const QString& texto, const QString& dica, void (TBoletimConsumoSUS::*acao)()) {
        auto* b = new QPushButton(texto, atalhos);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        la->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, acao] { ui::runGuarded([this, acao] { (this->*acao)(); }); });
    };
    botao("SpeedButton29", QStringLiteral("Incluir"), QStringLiteral("Incluir Item (INS)"), &TBoletimConsumoSUS::SpeedButton29Click);
    botao("SpeedButton28", QStringLiteral("Kit"), QStringLiteral("Kit de Procedimento (Ctrl + Ins)"), &TBoletimConsumoSUS::SpeedButton28Click);
    botao("SpeedButton27", QStringLiteral("Excluir"), QStringLiteral("Excluir Item"), &TBoletimConsumoSUS::SpeedButton27Click);
    botao("SpeedButton20", QStringLiteral("Auditoria"), QStringLiteral("Auditoria de Procedimento Conta"), &TBoletimConsumoSUS::SpeedButton20Click);
    la->addStretch(1);

    m_fonteProcedimentos = new db::DataSource(this);
    m_fonteMatMed = new db::DataSource(this);
    GridProcedimento->setDataSource(m_fonteProcedimentos);
    GridMatMed->setDataSource(m_fonteMatMed);
    const auto c = [](const char* campo, const char* titulo, int largura, bool visivel = true) {
        return consumoColuna(campo, titulo, largura, visivel);
    };
    GridProcedimento->setColumns(
        {c("DATA", "Data", 70), c("HORA", "Hora", 45), c("DATASAIDA", "Data Saída", 70), c("HORASAIDA", "Hora Saída", 45),
         c("VIA", "Via", 90), c("GRUPOSUS", "", 28), c("CODIGOAMB", "Codigo", 80), c("NOMEPROCEDIMENTO", "Procedimento", 210),
         c("A_MEDICOS", "Prof.", 45), c("A_NOME", "Nome do Profissional", 150), c("QUANTIDADE", "Quant.", 45), c("VALOR", "Valor", 70),
         c("ESPECIALIDADE", "Esp.", 40), c("CID", "CID", 50), c("CLASSIFICACAO", "Classificação", 75), c("APRESENTACAO", "Apresentação", 75),
         c("TRATAMENTO", "Tratamento", 70), c("UNIDADENEGOCIO", "Unid. Negócio", 60, false), c("SUSTIPOATO", "Tipo Ato", 60, false),
         c("A_SITUACAO", "Situação", 50, false), c("CREMEBSOL", "CRM Sol.", 60, false), c("MATERIAL", "Material", 60, false),
         c("SUSCNPJ", "CNPJ", 80, false), c("SUSNOTA", "Nota", 60, false)});
    GridMatMed->setColumns({c("CODIGOMM", "Mat/Med.", 65), c("A_NOME", "Descrição", 300), c("DATA", "Data", 70), c("HORA", "Hora", 45),
                            c("QUANTIDADE", "Quant.", 45), c("UNITARIO", "Unitário", 70), c("TOTAL", "Total", 75), c("A_MEDICOS", "Prof.", 45),
                            c("NOMEMEDICO", "Nome do Profissional", 180), c("UNIDADENEGOCIO", "Unid. Negócio", 60, false),
                            c("CUSTO", "Custo", 60, false)});
    // Editors, painting and sorting as on the attendance window's account.
    linhasconta::LigaGrades(GridProcedimento, GridMatMed);
    for (const char* campo : {"GRUPOSUS", "ESPECIALIDADE", "CLASSIFICACAO", "TRATAMENTO"})
        GridProcedimento->setFieldEditor(QLatin1String(campo), {true, {}, false});
    // A CID begins with a letter: typed, F1 opens its lookup.
    ui::GridEditor cid{true, {}, false};
    // A copy of the editor is changed and then handed over, so the fields set in the loop above
    // keep their own setting for letters.
    cid.letters = false;
    GridProcedimento->setFieldEditor(QStringLiteral("CID"), cid);
    GridMatMed->setFieldReadOnly(QStringLiteral("UNITARIO"), true);
    // Several product lines can be marked at once with Shift or Ctrl, as Qt defines this mode.
    GridMatMed->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridProcedimento->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(false, f->fieldName(), tecla, primeira); };
    GridMatMed->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(true, f->fieldName(), tecla, primeira); };
    for (ui::DBGrid* g : {GridProcedimento, GridMatMed}) {
        const bool matMed = g == GridMatMed;
        // The grid and its kind are captured by value because the loop variables end before any
        // key arrives. Ctrl+Insert from the product grid calls lancaKit(false), which leaves the
        // professional blank in the dialog; from the procedure grid it proposes the attendance's.
        g->onKeyDown = [this, g, matMed](QKeyEvent* e) {
            if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ControlModifier) {
                // The other line set's pending line goes; then the kit.
                ui::runGuarded([this, matMed] {
                    db::DataSet* outra = matMed ? DadosConta()->CPS2 : DadosConta()->CPS3;
                    if (consumoDigitando(outra)) outra->cancel();
                    lancaKit(!matMed);
                });
                return true;
            }
            // The space bar opens the product grid's lookups too.
            return matMed && e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && g->lookupKey(Qt::Key_Space, QString());
        };
        g->installEventFilter(this);
    }
    // The cell editors of the procedure grid come and go in its viewport.
    GridProcedimento->viewport()->installEventFilter(this);
    // The connection reports each move of the current cell with its old and new index; celulaMudou
    // needs both to tell entering a column from leaving one.
    connect(GridProcedimento->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) { ui::runGuarded([&] { celulaMudou(atual, anterior); }); });
}

TBoletimConsumoSUS::~TBoletimConsumoSUS()
{
    m_fonteProcedimentos->setDataSet(nullptr);
    m_fonteMatMed->setDataSet(nullptr);
}

bool TBoletimConsumoSUS::matMedNaFrente() const { return PageControlSUS->currentWidget() == TabMatMedSUS; }

void TBoletimConsumoSUS::mostraLinhas(bool sim)
{
    m_fonteProcedimentos->setDataSet(sim ? DadosConta()->CPS2 : nullptr);
    m_fonteMatMed->setDataSet(sim ? DadosConta()->CPS3 : nullptr);
    PageControlSUS->setEnabled(sim);
}

// Simpler than on the other page: only the attendance has to match, no part or treatment. Success
// opens whichever line set is closed and binds both grids; refusal unbinds them and speaks only if
// avisa is set.
bool TBoletimConsumoSUS::posiciona(bool avisa)
{
    const qint64 cps = m_janela->atendimentoAtual();
    // Without an attendance the shared header is not touched at all; consumoAtendimento runs only
    // for a positive number.
    QString erro = cps <= 0 ? QStringLiteral("Favor selecionar Primeiro um Prountuário")
                            : consumoAtendimento(cps, {DadosConta()->CPS2, DadosConta()->CPS3});
    if (!erro.isEmpty()) {
        mostraLinhas(false);
        if (avisa) regra::recusa(ui::MsgKind::Information, erro);
        return false;
    }
    for (db::DataSet* ds : {DadosConta()->CPS2, DadosConta()->CPS3})
        if (!ds->active()) ds->open();
    mostraLinhas(true);
    return true;
}

void TBoletimConsumoSUS::PosicionaConta() { posiciona(true); }

void TBoletimConsumoSUS::Abre()
{
    const qint64 cps = m_janela->atendimentoAtual();
    db::DataSet* cab = DadosAtendimento()->CPS1;
    // The data source is tested as well as the attendance: after Fecha the header may still match
    // while the grids are unbound.
    if (m_fonteProcedimentos->dataSet() && cps > 0 && cab->active() && !cab->isEmpty() && regra::tx(cab, "CODIGOCPS").toLongLong() == cps)
        return;
    posiciona(false);
}

// Detaches the grids and leaves CPS2 and CPS3 open, since posiciona keeps no record here of who
// opened them.
void TBoletimConsumoSUS::Fecha() { mostraLinhas(false); }

// Does three jobs for the grids and for the widgets in the procedure grid's viewport: positions on
// focus, counts digits in the group column, and extends the watch to new cell editors. No event is
// swallowed.
bool TBoletimConsumoSUS::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        ui::runGuarded([this] { Abre(); });
    // The group column: two digits typed move the cursor on to the code.
    if (e->type() == QEvent::KeyRelease && (o == GridProcedimento || GridProcedimento->isAncestorOf(qobject_cast<QWidget*>(o)))) {
        auto* k = static_cast<QKeyEvent*>(e);
        db::Field* f = GridProcedimento->dataModel()->columnField(GridProcedimento->currentIndex().column());
        if (f && f->fieldName().compare(QLatin1String("GRUPOSUS"), Qt::CaseInsensitive) == 0 && consumoDigitando(DadosConta()->CPS2) &&
            k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) {
            // Counts keystrokes, not the field's content. Typing 4 and then 1 makes the length 2
            // and sends one Tab; a third digit makes it 3 and sends none, as only exactly 2
            // matches.
            letras += k->text();
            if (letras.size() == 2) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // sendEvent delivers at once and does not take ownership, so an event on the stack
                // is right here; postEvent would need one from the heap.
                QApplication::sendEvent(o, &tab);
            }
        }
    }
    // Cell editors are made when editing starts, so the constructor cannot reach them. Each widget
    // added to the viewport gets the filter here; without it, keys typed in an editor would not be
    // seen.
    if (e->type() == QEvent::ChildAdded && o == GridProcedimento->viewport())
        if (auto* filho = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) filho->installEventFilter(this);
    return QWidget::eventFilter(o, e);
}

void TBoletimConsumoSUS::celulaMudou(const QModelIndex& atual, const QModelIndex& anterior)
{
    db::Field* agora = GridProcedimento->dataModel()->columnField(atual.column());
    db::Field* antes = anterior.isValid() ? GridProcedimento->dataModel()->columnField(anterior.column()) : nullptr;
    const auto eh = [](db::Field* f, const char* nome) { return f && f->fieldName().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0; };
    // Coming into the group column from another one starts the count at zero, so digits of an
    // earlier visit do not trigger the Tab early.
    if (eh(agora, "GRUPOSUS") && !eh(antes, "GRUPOSUS")) letras.clear();
    // Leaving the code of a new line: a code the attendance already has is said.
    db::DataSet* linhas = DadosConta()->CPS2;
    // Goes on only when the cursor leaves the code column on a line still being inserted, for
    // example from CODIGOAMB to NOMEPROCEDIMENTO. Moving between rows inside that column, or
    // passing over a stored line, ends here.
    if (!eh(antes, "CODIGOAMB") || eh(agora, "CODIGOAMB") || linhas->state() != db::State::Insert) return;
    // The notice is optional: any parameter value but "S" skips the query.
    if (LeParametro(QStringLiteral("AvisoDuplicaProced")).trimmed() != QLatin1String("S")) return;
    const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
    if (codigo.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // One row is enough to know the code is there. The line being typed is not stored yet, so it
    // does not find itself. A hit only informs the user; the line is neither changed nor refused.
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS AND CODIGOAMB = :CODIGO"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (!q.isEmpty())
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("O Código ") + codigo + QStringLiteral(" já foi lançado anteriormente"),
                        ui::Buttons::Ok, QStringLiteral("Código já lançado"));
}

void TBoletimConsumoSUS::SpeedButton29Click()
{
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    // No line is added while the attendance header itself is being typed into.
    if (consumoDigitando(DadosAtendimento()->CPS1)) return;
    db::DataSet* linhas = matMedNaFrente() ? DadosConta()->CPS3 : DadosConta()->CPS2;
    if (consumoDigitando(linhas)) return;
    linhas->append();
    (matMedNaFrente() ? GridMatMed : GridProcedimento)->setFocus();
}

void TBoletimConsumoSUS::SpeedButton27Click()
{
    ExigeDireito(m_janela, "EXCLUIR");
    PosicionaConta();
    const bool mm = matMedNaFrente();
    db::DataSet* linhas = mm ? DadosConta()->CPS3 : DadosConta()->CPS2;
    // A line without its code or product is nothing to delete.
    if (!linhas->active() || linhas->isEmpty() || regra::tx(linhas, mm ? "CODIGOMM" : "CODIGOAMB").trimmed().isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, mm ? QStringLiteral("Excluir Mat/Med?") : QStringLiteral("Excluir Procedimento?"),
                        ui::Buttons::YesNo) == ui::Answer::No)
        return;
    linhas->remove();
}

void TBoletimConsumoSUS::SpeedButton20Click()
{
    PosicionaConta();
    autoriaconta::AuditoriaLinha(matMedNaFrente());
}

void TBoletimConsumoSUS::SpeedButton28Click()
{
    // Tested here as well as in lancaKit: a second press during a launch would otherwise reach the
    // cancel below and drop lines the running launch is writing.
    if (m_lancando) return;
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    for (db::DataSet* ds : {DadosConta()->CPS2, DadosConta()->CPS3})
        if (consumoDigitando(ds)) ds->cancel();
    // The specialty rule of the procedure lines is off while the kit is written.
    db::Field* especialidade = DadosConta()->CPS2->findField(QStringLiteral("ESPECIALIDADE"));
    // decltype only takes the type of what replace returns; the call inside it is not executed.
    // The real replacement is on the next line and keeps the old handler for later.
    decltype(especialidade->onValidate.replace(nullptr)) regraEspecialidade;
    if (especialidade) regraEspecialidade = especialidade->onValidate.replace(nullptr);
    // Puts the rule back on every way out, an exception included. It is declared after
    // regraEspecialidade, so it runs before that variable is destroyed. If the field does not
    // exist, nothing was taken and nothing is put back.
    const auto volta = qScopeGuard([especialidade, &regraEspecialidade] {
        if (especialidade) (void)especialidade->onValidate.replace(std::move(regraEspecialidade));
    });
    lancaKit(true);
}

// Common end of the Kit button and Ctrl+Insert. The company's PACOTEATIVO decides the way: "S"
// opens the package dialog with its fields filled in, any other value goes to IncluiPacoteBoletim.
// medicoDoAtendimento matters only for the dialog.
void TBoletimConsumoSUS::lancaKit(bool medicoDoAtendimento)
{
    if (m_lancando) return;
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    m_lancando = true;
    const auto fim = qScopeGuard([this] { m_lancando = false; });
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (regra::tx(DadosEmpresa()->Empresas, "PACOTEATIVO").trimmed() != QLatin1String("S")) {
        IncluiPacoteBoletim();
        return;
    }
    auto* dialogo = ui::dialogoProprio<TIncluirPacote>(m_janela);
    // The dialog's fields are found by object name. One that is missing is skipped without a
    // message, so renaming it there would quietly end the prefilling.
    if (auto* medico = dialogo->findChild<QLineEdit*>(QStringLiteral("w_Medico")))
        medico->setText(medicoDoAtendimento ? regra::tx(cab, "MEDRESP") : QString());
    if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("w_NomeMedico")))
        nome->setText(medicoDoAtendimento ? regra::tx(cab, "NOMEMEDICO") : QString());
    // An attendance without a valid A_DATAFAT falls back to today, as it does in
    // IncluiPacoteBoletim.
    const QDate dia = regra::data(cab, "A_DATAFAT").date();
    if (auto* data = dialogo->findChild<QDateEdit*>(QStringLiteral("w_Data"))) data->setDate(dia.isValid() ? dia : QDate::currentDate());
    // The attendance's date, hidden; the professional shown.
    dialogo->mostraDados(false, true);
    dialogo->exec();
}

void TBoletimConsumoSUS::IncluiPacoteBoletim()
{
    if (consumoDigitando(DadosConta()->CPS2) || consumoDigitando(DadosConta()->CPS3))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel Incluir Pacote. Item da Conta em Edição"));
    db::DataSet* cab = DadosAtendimento()->CPS1;
    pacote::Kit kit;
    const QDate dia = regra::data(cab, "A_DATAFAT").date();
    // The kit is chosen for the attendance's date, whereas the other page passes the current date.
    // A false answer ends the launch before anything is written.
    if (!kittratamento::EscolheKit(dia.isValid() ? dia : QDate::currentDate(), kit)) return;
    // The lookup was modal: the shared attendance may have moved meanwhile.
    PosicionaConta();
    pacote::LancaKitBoletimSUS(kit);
    db::DataSet* linhas = matMedNaFrente() ? DadosConta()->CPS3 : DadosConta()->CPS2;
    // The set in front is read again so that the launched lines appear; one with a line being
    // typed is left alone, as closing it would drop the input.
    if (!consumoDigitando(linhas)) {
        linhas->close();
        linhas->open();
    }
}

void TBoletimConsumoSUS::Busca(bool matMed, const QString& campo, int tecla, const QString& primeira)
{
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    ExigeDireito(m_janela, linhas->state() == db::State::Insert || (linhas->active() && linhas->isEmpty()) ? "INCLUIR" : "ALTERAR");
    // Called on each lookup, which costs little: when the attendance already matches,
    // consumoAtendimento returns at once and sets that are open are not reopened.
    posiciona(true);
    if (matMed) GridMatMed->setEnabled(true);
    linhasconta::Busca(matMed, campo, tecla, primeira, m_janela, true);
}
