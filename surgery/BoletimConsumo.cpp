// The bulletin's page "Consumo": the procedure and mat/med lines of the
// bulletin's account part, the kit launch, the transfers, the generics and
// the authorship of a line.
#include "surgery/BoletimConsumo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <exception>

#include "attendance/KitTratamento.h"
#include "attendance/LinhasInternacao.h"
#include "attendance/TransfTratProc.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/DescricoesGuia.h"
#include "data/Pacotes.h"
#include "lookups/Generico.h"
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

bool consumoDigitando(const db::DataSet* ds) { return ds->active() && ds->state() != db::State::Browse; }

}  // namespace

TBoletimConsumo::TBoletimConsumo(TBoletimCirurgico* janela, QWidget* pagina) : QWidget(pagina), m_janela(janela)
{
    setObjectName(QStringLiteral("BoletimConsumo"));
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    PageControlConsumo = new QTabWidget(this);
    PageControlConsumo->setObjectName(QStringLiteral("PageControlConsumo"));
    PageControlConsumo->setTabPosition(QTabWidget::West);
    corpo->addWidget(PageControlConsumo);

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
    DBGridInter3->setFieldEditor(QStringLiteral("PORTE"), {false, lista({"70%", "50%", "30%", "15%", "Apto", "+50%"}), false});
    DBGridInter3->setFieldEditor(QStringLiteral("COBRAR"), {false, lista({"S", "N"}), false});
    // Every lookup first stands the lines on this bulletin's part.
    DBGridInter3->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(false, f->fieldName(), tecla, primeira); };
    DBGrid32->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { Busca(true, f->fieldName(), tecla, primeira); };
    for (ui::DBGrid* g : {DBGridInter3, DBGrid32}) {
        // Ctrl+Insert launches a kit; a plain Insert is the grid's own new line.
        g->onKeyDown = [this](QKeyEvent* e) {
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

QPushButton* TBoletimConsumo::botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica,
                                   void (TBoletimConsumo::*acao)())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    pai->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, acao] { ui::runGuarded([this, acao] { (this->*acao)(); }); });
    return b;
}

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
    return cps > 0 && tratamento > 0 && cab->active() && !cab->isEmpty() && regra::tx(cab, "CODIGOCPS").toLongLong() == cps &&
           parte->active() && !parte->isEmpty() && regra::tx(parte, "CODIGOINT").toLongLong() == cps &&
           regra::tx(parte, "TRATAMENTO").toLongLong() == tratamento && m_fonteProcedimentos->dataSet();
}

void TBoletimConsumo::mostraLinhas(bool sim)
{
    m_fonteProcedimentos->setDataSet(sim ? DadosInternacao()->Inter3 : nullptr);
    m_fonteMatMed->setDataSet(sim ? DadosInternacao()->Inter32 : nullptr);
    PageControlConsumo->setEnabled(sim);
}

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
    const bool outroAtendimento = !cab->active() || cab->isEmpty() || regra::tx(cab, "CODIGOCPS").toLongLong() != cps;
    const bool outraParte = outroAtendimento || !parte->active() || parte->isEmpty() ||
                            regra::tx(parte, "CODIGOINT").toLongLong() != cps || regra::tx(parte, "TRATAMENTO").toLongLong() != tratamento;
    // What another window is typing is never dropped to stand here.
    if ((outroAtendimento && consumoDigitando(cab)) || (outraParte && (consumoDigitando(parte) || consumoDigitando(procedimentos) ||
                                                                        consumoDigitando(matmed))))
        return recusa(QStringLiteral("Há um atendimento em digitação em outra janela.\rConclua-o antes de lançar no Boletim."));
    if (outroAtendimento) {
        cab->close();
        cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(cps));
        cab->open();
        if (cab->isEmpty()) return recusa(QStringLiteral("Prontuário não Encontrado"));
    }
    if (!parte->active()) parte->open();
    if (outraParte && !parte->locate(QStringLiteral("TRATAMENTO"), {tratamento}))
        return recusa(QStringLiteral("Tratamento do Boletim não encontrado no atendimento"));
    // The part as stored now: a part sent or invoiced meanwhile refuses its lines.
    if (!consumoDigitando(parte) && !consumoDigitando(procedimentos) && !consumoDigitando(matmed)) parte->refresh();
    if (!procedimentos->active()) {
        procedimentos->open();
        m_abriuProcedimentos = true;
    }
    if (!matmed->active()) {
        matmed->open();
        m_abriuMatMed = true;
    }
    mostraLinhas(true);
    return true;
}

void TBoletimConsumo::PosicionaConta() { posiciona(true); }

void TBoletimConsumo::Abre()
{
    if (!posicionada()) posiciona(false);
}

void TBoletimConsumo::Fecha()
{
    mostraLinhas(false);
    db::DataSet* procedimentos = DadosInternacao()->Inter3;
    db::DataSet* matmed = DadosInternacao()->Inter32;
    // Only what this page opened, and never a line being typed.
    if (m_abriuProcedimentos && procedimentos->active() && !consumoDigitando(procedimentos)) procedimentos->close();
    if (m_abriuMatMed && matmed->active() && !consumoDigitando(matmed)) matmed->close();
    m_abriuProcedimentos = m_abriuMatMed = false;
}

// ---------------------------------------------------------------- the buttons

void TBoletimConsumo::inclui(db::DataSet* linhas, ui::DBGrid* grade)
{
    ExigeDireito(m_janela, "INCLUIR");
    PosicionaConta();
    if (consumoDigitando(linhas)) return;
    linhas->append();
    grade->setFocus();
}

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
    const auto fim = qScopeGuard([this] { m_lancando = false; });
    pacote::Kit kit;
    if (!kittratamento::EscolheKit(QDate::currentDate(), kit)) return;
    // The lookup was modal: the shared part may have moved meanwhile.
    PosicionaConta();
    const double parte = DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->asFloat();
    try {
        pacote::LancaKitBoletim(parte, kit);
    } catch (...) {
        // The launch was undone: the lines read again show what is stored.
        for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32, DadosInternacao()->Inter2}) {
            if (consumoDigitando(ds)) ds->cancel();
        }
        DadosInternacao()->Inter2->refresh();
        for (db::DataSet* ds : {DadosInternacao()->Inter3, DadosInternacao()->Inter32}) {
            ds->close();
            ds->open();
        }
        throw;
    }
}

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
    if (!posicionada()) PosicionaConta();
    linhasint::Busca(matMed, campo, tecla, primeira);
}
