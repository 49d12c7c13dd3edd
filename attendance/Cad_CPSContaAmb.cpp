// The outpatient account pages of the attendance window: the procedure and
// mat/med grids edited in place (lookups by column, pick lists, colours,
// sorting by title), the totals on demand and the charge flags of all the
// mat/med lines. Pricing and the line rules are the data module's.
#include <QtCore/QTime>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <functional>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Arredonda.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "inpatient/RelatoriosMapaLeitos.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/ConsultaMatMed2.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "attendance/ContaAmbLinhas.h"
#include "attendance/LinhasConta.h"
#include "ui_Cad_CPS.h"

namespace {

// Runs the function at the end of a scope, also when it is left by an exception.
class ContaAmbAoSair {
public:
    explicit ContaAmbAoSair(std::function<void()> fn) : m_fn(std::move(fn)) {}
    ~ContaAmbAoSair() { if (m_fn) m_fn(); }
    ContaAmbAoSair(const ContaAmbAoSair&) = delete;
    ContaAmbAoSair& operator=(const ContaAmbAoSair&) = delete;

private:
    std::function<void()> m_fn;
};

QString contaAmbTexto(ui::DBGrid* g, int linha, const char* campo)
{
    return g->valueAt(linha, QLatin1String(campo)).toString().trimmed();
}

// A double click on the totals bar: the procedure total, or the mat/med total
// when the click falls on its part of the text.
class ContaAmbCliqueTotais : public QObject {
public:
    ContaAmbCliqueTotais(QObject* parent, std::function<void(QMouseEvent*)> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(e);
            ui::runGuarded([&] { m_fn(me); });
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(QMouseEvent*)> m_fn;
};

}  // namespace

void TCad_CPS::ligaContaAmb()
{
    ui::DBGrid* gp = m_ui->GridProcedimento;
    ui::DBGrid* gm = m_ui->GridMatMed;
    // "Calc." computes the account's totals, as a double click on the totals bar does.
    // The totals may come out as they were: the status beside the record
    // buttons says the account was added up, until the attendance's state changes.
    connect(m_ui->SpeedButton51, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // It saves the line being typed and stores the totals it finds.
            ExigeDireito(Direito::Alterar);
            DBEdit2DblClick();
            m_ui->Estado->setText(QStringLiteral("Totais recalculados às %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        });
    });
    // "Identificação de Leito": the bedside sheet, in the bed of the newest bed period.
    connect(m_ui->BitBtn28, &QPushButton::clicked, this, ui::guarded([] {
                const qint64 cps = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
                if (cps <= 0) return;
                TEtiquetaLeito ficha;
                ficha.w_Leito = mapaleitos::leitoAtual(cps);
                receita::mostra(ficha.Documento(cps), false);
            }));
    // The treatments grid's "Incluir Tratamento" is Ctrl+N of "Conta-F10".
    connect(m_ui->IncluirTrat, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IncluiTratamento(); }); });
    // The bed page's "Imprimir" has no window in the program yet; the exam
    // sheet button is the exam papers' (shown when they hook their menu to it).
    // The nutrition audit is the internment page's.
    m_ui->w_FichaExame->hide();
    m_ui->BitBtn7->hide();
    // Editors, painting and sorting as every window typing into these lines shows them.
    linhasconta::LigaGrades(gp, gm);
    gp->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { ContaAmbBusca(false, f->fieldName(), tecla, primeira); };
    gm->onLookup = [this](db::Field* f, int tecla, const QString& primeira) { ContaAmbBusca(true, f->fieldName(), tecla, primeira); };
    // The space bar opens the lookups of the mat/med grid too.
    gm->onKeyDown = [gm](QKeyEvent* e) {
        return e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && gm->lookupKey(Qt::Key_Space, QString());
    };

    // The mat/med popup: the charge flags of all the lines.
    PopMatMedAmb = new QMenu(this);
    PopMatMedAmb->setObjectName(QStringLiteral("PopMatMedAmb"));
    QAction* n = PopMatMedAmb->addAction(QStringLiteral("Colocar todos os itens para cobrar = N"));
    n->setObjectName(QStringLiteral("ColocartodosositensparacobrarN1"));
    QAction* s = PopMatMedAmb->addAction(QStringLiteral("Colocar todos os itens para cobrar = S"));
    s->setObjectName(QStringLiteral("ColocartodosositensparacobrarS1"));
    connect(n, &QAction::triggered, this, [this] { ui::runGuarded([this] { ColocarCobrarMatMed(false); }); });
    connect(s, &QAction::triggered, this, [this] { ui::runGuarded([this] { ColocarCobrarMatMed(true); }); });
    gm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gm, &QWidget::customContextMenuRequested, this,
            [this, gm](const QPoint& p) { PopMatMedAmb->popup(gm->viewport()->mapToGlobal(p)); });

    // Double click on the totals: the mat/med total when the click is on its
    // amount, else the whole account. Either stores the totals (and the line
    // being typed), as "Calc." does: it asks the change right as "Calc." does.
    m_ui->w_Total->installEventFilter(new ContaAmbCliqueTotais(this, [this](QMouseEvent* e) {
        ExigeDireito(Direito::Alterar);
        const QString texto = m_ui->w_Total->text();
        const int inicioMatMed = texto.indexOf(QStringLiteral("Mat/Med:"));
        const int fimMatMed = texto.indexOf(QStringLiteral("Desc. nos Itens"));
        const QFontMetrics fm(m_ui->w_Total->font());
        const int x = int(e->position().x());
        if (inicioMatMed >= 0 && x >= fm.horizontalAdvance(texto.left(inicioMatMed)) &&
            x < fm.horizontalAdvance(texto.left(fimMatMed < 0 ? texto.size() : fimMatMed)))
            DBEdit5DblClick();
        else
            DBEdit2DblClick();
    }));
    m_ui->w_Total->setToolTip(QStringLiteral("Duplo clique: recalcular os totais"));

    // The percentage commands of the procedure grid's menu.
    const auto item = [this](const char* nome, const char* titulo, std::function<void()> fn) {
        QAction* a = MenuConta->findChild<QAction*>(QLatin1String(nome));
        if (!a) {
            a = MenuConta->addAction(QString());
            a->setObjectName(QLatin1String(nome));
        }
        a->setText(QString::fromUtf8(titulo));
        connect(a, &QAction::triggered, this, [fn] { ui::runGuarded(fn); });
    };
    item("N20Doppler1", "Calcular os 20% Doppler", [this] { PercentualProcedimento(0.2, false, false); });
    item("Calcularos70doDopplereIncluirnovoProcedimento1", "Incluir novo Procedimento e calcular 70%",
         [this] { PercentualProcedimento(0.7, true, false); });
    item("IncluirnovoProcedimentoecalcular80sobresonncia1", "Incluir novo Procedimento e calcular 80% sob Ressonância",
         [this] { PercentualProcedimento(0.8, true, true); });
    item("RecalcularCirurgiaMultiplas1", "Recalcular Cirurgia Multiplas, 2º e 3º procedimentos (75%)",
         [this] { RecalcularCirurgiaMultiplas(75); });
    item("RecalcularCirurgiaMultiplas4procedimentos601", "Recalcular Cirurgia Multiplas 4º procedimentos (60%)",
         [this] { RecalcularCirurgiaMultiplas(60); });
    item("RecalcularCirurgiaMultiplas5procedimentos501", "Recalcular Cirurgia Multiplas 5º procedimentos (50%)",
         [this] { RecalcularCirurgiaMultiplas(50); });
    item("MLanar10Sesses1", "Lançar 10 Sessões", [] { cadcps::lancaSessoes(DadosConta()->CPS2, 10); });
    item("N1", "Data de Entrega de Exames", [] { cadcps::dataEntregaExame(DadosConta()->CPS2); });
    connect(m_ui->w_corrigiresp, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // The lines' specialties are written again.
            ExigeDireito(Direito::Alterar);
            cadcps::corrigeEspecialidades(DadosConta()->CPS2);
        });
    });
    m_ui->w_corrigiresp->setToolTip(QStringLiteral("Corrigir Especialidades da Conta"));
    // The public system's procedures with auxiliaries, as F4 opens them.
    connect(m_ui->SpeedButton7, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { if (navegando()) abreSUSProcedimento(); }); });
    ligaContaAmbItens();
    ligaContaAmbExtras();
}

void TCad_CPS::RecalcularCirurgiaMultiplas(int percentual)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) return;
    // Only surgeries (group 04) take the reduction; applied twice it reduces twice.
    if (regra::txAberto(linhas, "GRUPOSUS").trimmed() != QLatin1String("04")) return;
    if (linhas->state() == db::State::Browse) linhas->edit();
    regra::poe(linhas, "VALOR", regra::num(linhas, "VALOR") * percentual / 100.0);
    linhas->post();
}

void TCad_CPS::PercentualProcedimento(double fator, bool novaLinha, bool ressonancia)
{
    ExigeDireito(novaLinha ? Direito::Incluir : Direito::Alterar);
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) return;
    if (!novaLinha) {
        // The Doppler add-on: a share of the value without the film.
        if (linhas->state() == db::State::Browse) linhas->edit();
        regra::poe(linhas, "VALOR", core::Arredonda((regra::num(linhas, "VALOR") - regra::num(linhas, "A_FILME")) * fator));
        regra::poe(linhas, "A_FILME", 0);
        linhas->post();
        return;
    }
    const QVariant servico = linhas->fieldByName(QStringLiteral("CODIGOSERV"))->value();
    const QString codigo = regra::txAberto(linhas, "CODIGOAMB").trimmed();
    const double valor = regra::num(linhas, "VALOR");
    const double filme = regra::num(linhas, "A_FILME");
    if (codigo.isEmpty()) return;
    if (linhas->state() == db::State::Browse) linhas->append();
    regra::poe(linhas, "CODIGOSERV", servico);
    regra::poe(linhas, "CODIGOAMB", codigo);
    if (ressonancia) {
        regra::poe(linhas, "VALOR", core::Arredonda((valor - filme) * fator) + filme);
    } else {
        regra::poe(linhas, "VALOR", core::Arredonda(valor * fator));
        regra::poe(linhas, "VIA", QStringLiteral("1"));
    }
    regra::poe(linhas, "A_FILME", 0);
    linhas->post();
}

void TCad_CPS::ContaAmbBusca(bool matMed, const QString& campo, int tecla, const QString& primeira)
{
    const bool grupo = !m_ui->GridProcedimento->isColumnHidden(m_ui->GridProcedimento->dataModel()->columnOfField(QStringLiteral("GRUPOSUS")));
    linhasconta::Busca(matMed, campo, tecla, primeira, this, grupo);
}

void TCad_CPS::ContaAmbOrdena(bool matMed, int coluna)
{
    ui::DBGrid* g = matMed ? m_ui->GridMatMed : m_ui->GridProcedimento;
    if (db::Field* f = g->dataModel()->columnField(coluna)) linhasconta::Ordena(matMed ? DadosConta()->CPS3 : DadosConta()->CPS2, matMed, f->fieldName());
}

void TCad_CPS::ContaAmbReleTotais()
{
    // The totals bar reads the attendance's amounts as the database holds them now.
    if (db::Query* totais = DadosAtendimento()->CPSTOTAL; totais && totais->active()) {
        totais->close();
        totais->open();
    }
}

void TCad_CPS::DBEdit2DblClick()
{
    // The totals count the lines as the user sees them: a line still being
    // typed is saved first; a new one without its procedure or product (its
    // defaults only) is dropped.
    for (auto [linhas, codigo] : {std::pair{DadosConta()->CPS2, "CODIGOAMB"}, std::pair{DadosConta()->CPS3, "CODIGOMM"}}) {
        if (!linhas->active() || (linhas->state() != db::State::Edit && linhas->state() != db::State::Insert)) continue;
        const QString item = regra::tx(linhas, codigo).trimmed();
        const bool vazia = linhas->state() == db::State::Insert && (item.isEmpty() || item == QLatin1String("0"));
        if (vazia || !linhas->modified())
            linhas->cancel();
        else
            linhas->post();
    }
    Dados()->CalculaTotalCPS();
    SGBD()->TransFatura->commitRetaining();
    ContaAmbReleTotais();
    mostraTotais();
}

void TCad_CPS::DBEdit5DblClick()
{
    db::DataSet* cab = cps1();
    db::DataSet* linhas = DadosConta()->CPS3;
    if (!cab->active() || cab->isEmpty()) return;
    if (!linhas->active()) linhas->open();
    // Some installations charge the materials in the name of the responsible professional.
    const int responsavel = regra::inteiro(cab, "MEDRESP");
    if (MatMedDoResponsavel(responsavel))
        cadcps::postaJuntas(linhas, [&] {
            for (linhas->first(); !linhas->eof(); linhas->next()) {
                if (regra::inteiro(linhas, "A_MEDICOS") == responsavel) continue;
                linhas->edit();
                regra::poe(linhas, "A_MEDICOS", responsavel);
                linhas->post();
            }
        });
    // The one routine of the stored totals, which every line save runs too:
    // the lines charged ("S" or no flag), as the grid shows them.
    Dados()->GravaTotaisConta(cab->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    SGBD()->TransFatura->commitRetaining();
    if (cab->state() == db::State::Browse) cab->refresh();
    ContaAmbReleTotais();
    mostraTotais();
}

void TCad_CPS::ColocarCobrarMatMed(bool cobrar)
{
    if (!ui::confirm(cobrar ? QStringLiteral("Você gostaria realmente de colocar todos itens para cobrar=Sim?")
                            : QStringLiteral("Você gostaria realmente de colocar todos itens para cobrar=Não?")))
        return;
    db::DataSet* linhas = DadosConta()->CPS3;
    if (!linhas->active()) return;
    if (linhas->state() != db::State::Browse) linhas->cancel();
    ui::DBGrid* g = m_ui->GridMatMed;
    g->setUpdatesEnabled(false);
    ContaAmbAoSair volta([g] { g->setUpdatesEnabled(true); });
    // Every line changes or none does.
    cadcps::postaJuntas(linhas, [&] {
        linhas->first();
        while (!linhas->eof()) {
            const QString atual = regra::txAberto(linhas, "COBRAR").trimmed();
            // Products marked as always charged keep their flag.
            const bool muda = cobrar ? atual != QLatin1String("S")
                                     : (atual != QLatin1String("N") && regra::txAberto(linhas, "COBRARSIM").trimmed() != QLatin1String("S"));
            if (muda) {
                linhas->edit();
                regra::poe(linhas, "COBRAR", cobrar ? QStringLiteral("S") : QStringLiteral("N"));
                linhas->post();
            }
            linhas->next();
        }
    });
}
