// The medicine grid of the prescription window: the kit lookup, the diluent
// list, the route and posology boxes beside the grid, its pop-up menu, the
// item dialog and the marks of the medicine lines in the item list.
#include <QtCore/QDate>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPen>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "clinical_documents/xFicha_Prescricao.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMatMed.h"
#include "data/Parametros.h"
#include "pharmacy/MostraBula.h"
#include "pharmacy/ProdNPadrao.h"
#include "surgery/OPME.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/ui/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/Event.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/InsMedPrescricao.h"
#include "prescription/ListaDiluentes.h"
#include "prescription/MedicacaoRegras.h"
#include "prescription/CCIHRegras.h"
#include "prescription/CopiaPrescricaoJanela.h"
#include "ui_CaixasMedicacao.h"
#include "ui_Cad_PrescricaoMed.h"

namespace {

// Drives the medicine grid DBGrid2 and what stands beside it. ligaCaixasMedicacao builds the route
// and posology boxes and connects the grid: a change of column shows or hides a box, and a change
// of row renews the route buttons, the kit's products and the suspension reason. Buttons, menu and
// lookups all write into the current row of NotaMed2, putting it into edit first, so its
// validation and save rules apply to them too. After a save the row leads either to the
// non-standard request or to the committee's check. The item list gets its own marks at the end.
bool medGradeTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }
bool medGradeEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }

// The posology buttons of the posology box, in their order.
const char* const kMedGradePosologias[] = {"Diário", "1/1 h", "4/4 h", "12/12 h", "2/2 h", "6/6 h", "24 h", "3/3 h",
                                           "8/8 h", "Após Almoço", "Em Jejum", "À noite", "Manhã", "Sistemático", "No momento", "A.C.M."};

// The field of a grid column, or empty.
QString medGradeCampo(ui::DBGrid* g, int coluna)
{
    // A column without a field, or a grid without a model, gives an empty name, which the callers
    // skip. The name is in capitals because DBGrid2ColEnter and DBGrid2ColExit compare it exactly.
    db::Field* f = g->dataModel() ? g->dataModel()->columnField(coluna) : nullptr;
    return f ? f->fieldName().toUpper() : QString();
}

// The as-needed mark of an item of the list: a small badge.
void medGradeSeNecessario(QPainter* p, const QRect& celula)
{
    QRect r = celula.adjusted(3, 3, -3, -3);
    // A wide cell gets a centred square and not a stretched bar: one of 46 by 20 leaves 40 by 14
    // after the margins, and the badge is 14 by 14.
    if (r.width() > r.height()) r = QRect(r.center().x() - r.height() / 2, r.top(), r.height(), r.height());
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(110, 60, 160));
    p->drawRoundedRect(r, 3, 3);
    QFont f = p->font();
    f.setPointSizeF(f.pointSizeF() * 0.7);
    f.setBold(true);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(r, Qt::AlignCenter, QStringLiteral("SN"));
}

// The state of a slot of the list: the picture the print shows for
// scheduled, given and circled; a short grey line for a slot without
// administration ("N"); nothing for an empty one.
void medGradeMarcaHorario(QPainter* p, const QRect& celula, const QString& ok)
{
    // The mark is a square on the shorter side less 4 pixels, centred in the cell. A cell of 30 by
    // 20 gives 16, and the line for "N" is then drawn 4 pixels in from each side.
    const int lado = qMin(celula.width(), celula.height()) - 4;
    const QRect r(celula.center().x() - lado / 2, celula.center().y() - lado / 2, lado, lado);
    if (ok == QLatin1String("N")) {
        p->setPen(QPen(QColor(150, 150, 150), 2));
        p->drawLine(r.left() + lado / 4, r.center().y(), r.right() - lado / 4, r.center().y());
        return;
    }
    const QImage& figura = fichaprescricao::IconeMarca(ok);
    // A state without a picture leaves the slot blank.
    if (!figura.isNull()) p->drawImage(r, figura);
}

}  // namespace

// Runs once, after the form and NotaMed2 are set up, since it moves the grid within its layout and
// hooks on to the dataset's events.
void TCad_PrescricaoMed::ligaCaixasMedicacao()
{
    ui::DBGrid* g = m_ui->DBGrid2;
    // The route and posology boxes beside the grid.
    auto* caixas = new QWidget(m_ui->PanelMedicacoes);
    m_caixas = std::make_shared<Ui::CaixasMedicacao>();
    m_caixas->setupUi(caixas);
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    // The grid's place is noted before it is taken out, so the row that now holds grid and boxes
    // goes back to the same position. The grid alone stretches; the boxes keep their width.
    const int onde = m_ui->layout28->indexOf(g);
    m_ui->layout28->removeWidget(g);
    linha->addWidget(g, 1);
    linha->addWidget(caixas);
    m_ui->layout28->insertLayout(onde, linha, 1);
    int i = 0;
    // One button per route the rules know, three to a row: index 4 goes to row 1, column 1. The
    // object name "Via" plus the kit column is how AtualizaViasKit finds the button again, so both
    // must change together.
    for (const prescricao::RotaKit& r : prescricao::RotasKit()) {
        auto* b = new QPushButton(QString::fromUtf8(r.botao), m_caixas->GroupBox8);
        b->setObjectName(QStringLiteral("Via") + QLatin1String(r.coluna));
        b->setAutoDefault(false);
        m_caixas->layoutVias->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitBtn10Click(b); }));
        ++i;
    }
    // This route is not in RotasKit and so no kit flag can hide it. The counter goes on from the
    // loop, which puts the button in the next free cell.
    auto* orogastrica = new QPushButton(QStringLiteral("Sonda orogastrica"), m_caixas->GroupBox8);
    orogastrica->setObjectName(QStringLiteral("ViaSONDAOROGASTRICA"));
    orogastrica->setAutoDefault(false);
    m_caixas->layoutVias->addWidget(orogastrica, i / 3, i % 3);
    connect(orogastrica, &QPushButton::clicked, this, ui::guarded([this, orogastrica] { BitBtn10Click(orogastrica); }));
    i = 0;
    for (const char* p : kMedGradePosologias) {
        auto* b = new QPushButton(QString::fromUtf8(p), m_caixas->GroupBox9);
        b->setObjectName(QStringLiteral("Posologia%1").arg(i + 1));
        b->setAutoDefault(false);
        m_caixas->layoutPosologias->addWidget(b, i / 4, i % 4);
        // "4/4 h" is the one posology button that also saves the row, so it gets its own handler.
        // The test goes by caption: renaming the entry in the list would quietly turn it into a
        // plain button.
        if (b->text() == QLatin1String("4/4 h")) connect(b, &QPushButton::clicked, this, ui::guarded([this] { BitBtn69Click(); }));
        else connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitBtn81Click(b); }));
        ++i;
    }
    // Both boxes start hidden; DBGrid2ColEnter shows them when the cursor reaches a column that
    // uses them.
    m_caixas->GroupBox8->hide();
    m_caixas->GroupBox9->hide();
    // The products of the row's kit beside the posology buttons.
    auto* pacoteItens = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    pacoteItens->setObjectName(QStringLiteral("PacoteItens"));
    pacoteItens->setSql(QStringLiteral("SELECT CODIGO, NOME AS DESCRICAO, QUANTIDADE AS QTDE FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
    m_caixas->DBGrid11->setDataSource(new db::DataSource(pacoteItens, this));
    m_caixas->DBGrid11->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 55},
                                    {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 150},
                                    {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 40}});

    // The grid edits in place; description, route and the marks are not typed.
    g->setEditable(true);
    g->setToolTip(QStringLiteral("insert para novo item, CTRL+Del para excluir uma linha"));
    // MEDICAMENT comes from the kit and VIA from the buttons, while DIA, ESTADO and SMS are
    // calculated; typing into them would go past those sources.
    for (const char* c : {"MEDICAMENT", "VIA", "DIA", "ESTADO", "SMS"}) g->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor busca;
    busca.lookup = true;
    busca.letters = false;
    g->setFieldEditor(QStringLiteral("A_KITS"), busca);
    g->setFieldEditor(QStringLiteral("DILUENTE"), busca);
    QStringList posologias;
    for (const char* p : kMedGradePosologias) posologias << QString::fromUtf8(p);
    // "No momento" stays a button and the default of emergency rows, but is not offered in the
    // cell's own list.
    posologias.removeAll(QStringLiteral("No momento"));
    g->setFieldEditor(QStringLiteral("POSOLOGIA"), ui::GridEditor{.pickList = posologias});
    g->setFieldEditor(QStringLiteral("SUSPENSO"), ui::GridEditor{.pickList = {QStringLiteral("S")}});
    // F1 opens the kit lookup from whichever lookup column the cursor is in; the ellipsis depends
    // on the column. The field name is put in capitals for the exact comparison in
    // DBGrid2EditButtonClick.
    g->onLookup = [this](db::Field* f, int tecla, const QString&) {
        if (tecla == Qt::Key_F1 || f->fieldName().compare(QLatin1String("A_KITS"), Qt::CaseInsensitive) == 0) DBGrid2KeyF1();
        else DBGrid2EditButtonClick(f->fieldName().toUpper());
    };
    g->onKeyDown = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F1) return false;
        ui::runGuarded([this] { DBGrid2KeyF1(); });
        return true;
    };
    // Gives 0 when there is no lookup window or the user leaves it without choosing, and
    // DBGrid2KeyF1 then leaves the row alone.
    ConsultaKits = [] {
        TConsulta* k = Consulta();
        if (!k || k->ShowKits() != TConsulta::Escolheu) return 0;
        return k->inteiro(QStringLiteral("Pacote"));
    };
    // The boxes' signals end with them (the datasets outlive the widgets).
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, caixas, [this, g](const QModelIndex& atual, const QModelIndex& antes) {
        // A move up or down in the same column changes no box, so it is passed over. The very
        // first move has no previous cell and still counts as an entry.
        if (atual.column() == antes.column() && antes.isValid()) return;
        const QString saiu = antes.isValid() ? medGradeCampo(g, antes.column()) : QString();
        const QString entrou = medGradeCampo(g, atual.column());
        ui::runGuarded([&] {
            // Leaving comes before entering. From VIA to POSOLOGIA the exit shows the route box
            // and the entry then hides it and shows the posology box; the other way round both
            // would stay on screen.
            if (!saiu.isEmpty()) DBGrid2ColExit(saiu);
            if (!entrou.isEmpty()) DBGrid2ColEnter(entrou);
        });
    });
    // Another row: its kit's routes and products.
    m_caixas->GroupBox11->hide();
    connect(g->dataSource(), &db::DataSource::recordChanged, caixas, ui::guarded([this, pacoteItens] {
                // A suspended row shows why beside the grid.
                const QString justificativa = medGradeTemLinha(NotaMed2) ? regra::tx(NotaMed2, "SUSPENSO_JUSTIF").trimmed() : QString();
                m_caixas->MemoJustificativa->setPlainText(justificativa);
                m_caixas->GroupBox11->setVisible(!justificativa.isEmpty());
                AtualizaViasKit();
                // The product query is closed before its parameter changes and stays closed when
                // there is no medicine row, so the products of the previous row do not linger.
                pacoteItens->close();
                if (!medGradeTemLinha(NotaMed2)) return;
                pacoteItens->setParam(QStringLiteral("PACOTE"), regra::inteiro(NotaMed2, "A_KITS"));
                pacoteItens->open();
            }));
    criaPopupMedicacao();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) { PopupMenu1->exec(g->viewport()->mapToGlobal(p)); });
    connect(m_ui->SpeedButton30, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton30Click(); }));
    connect(m_ui->BotaoFNP, &QPushButton::clicked, this, ui::guarded([this] { BotaoFNPClick(); }));
    connect(m_ui->BotaoBula, &QPushButton::clicked, this, ui::guarded([this] { BotaoBulaClick(); }));
    // The product list, where the installation shows it.
    m_ui->SpeedButton16->setVisible(LeParametro(QStringLiteral("BtConsultaMedicPrescricao")).trimmed() == QLatin1String("S"));
    connect(m_ui->SpeedButton16, &QPushButton::clicked, this, ui::guarded([this] { ConsultaMatMed(this)->ShowModalParts(); }));
    // The saved row has been read again by then; the step reads what was saved.
    db::chain(NotaMed2->afterPost, [this](db::DataSet& ds) { NotaMed2AfterPost(ds); });
    ligaMarcasLista();
}

void TCad_PrescricaoMed::criaPopupMedicacao()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The object names given here are used again: DBGrid2ColEnter finds two of these entries by
    // them.
    const auto item = [this](const char* nome, const char* texto, std::function<void()> faz) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded(std::move(faz)));
    };
    item("Apagaritem1", "Apagar item", [this] {
        // The right is asked for first, before the row being typed or the stored one is touched.
        exigeDireito("ALTERAR", QStringLiteral("Você não tem permissão para alterar prescrições."));
        if (medGradeEditando(NotaMed2)) NotaMed2->cancel();
        if (medGradeTemLinha(NotaMed2)) NotaMed2->remove();
    });
    // Emptying A_KITS does not fill the row again: the kit validation returns at once on an empty
    // code.
    item("LimparLinha1", "Limpar Item", [this] { limpaItem({"A_KITS", "MEDICAMENT", "DILUENTE", "QUANTIDADE", "POSOLOGIA", "VIA"}); });
    item("LimparDescrio1", "Limpar Descrição", [this] { limpaItem({"MEDICAMENT", "A_KITS"}); });
    item("LimparDiluente1", "Limpar Diluente", [this] { limpaItem({"DILUENTE"}); });
    item("LimparQuantidade1", "Limpar Quantidade", [this] { limpaItem({"QUANTIDADE"}); });
    item("LimparPosologia1", "Limpar Posologia", [this] { limpaItem({"POSOLOGIA"}); });
    item("LimparViadeAdministrao1", "Limpar Via de Administração", [this] { limpaItem({"VIA"}); });
    item("SuspenderItem1", "Suspender", [this] { Suspender1Click(); });
    item("SenecessrioS1", "Se necessário = S", [this] { limpaItem({"SENECESSARIO"}, QStringLiteral("S")); });
    item("SenecessrioN1", "Se necessário = N", [this] { limpaItem({"SENECESSARIO"}, QStringLiteral("N")); });
}

// A null value, the default, clears the columns; any other is written into each of them, as the
// two "Se necessário" entries do with "S" and "N". With no row and none being typed there is
// nothing to do.
void TCad_PrescricaoMed::limpaItem(std::initializer_list<const char*> campos, const QVariant& valor)
{
    // The row goes into edit and is not saved: the user confirms it.
    if (!medGradeEditando(NotaMed2)) {
        if (!medGradeTemLinha(NotaMed2)) return;
        NotaMed2->edit();
    }
    for (const char* c : campos) {
        db::Field* f = NotaMed2->fieldByName(QLatin1String(c));
        if (valor.isNull()) f->clear();
        else f->setValue(valor);
    }
}

void TCad_PrescricaoMed::DBGrid2KeyF1()
{
    const int pacote = ConsultaKits ? ConsultaKits() : 0;
    if (pacote > 0) EscolheKit(pacote);
}

// The kit lookup is allowed on an empty grid, since EscolheKit appends a row by itself. The
// diluent list needs a row, because it goes by that row's kit. Other columns do nothing.
void TCad_PrescricaoMed::DBGrid2EditButtonClick(const QString& campo)
{
    if (campo != QLatin1String("DILUENTE") || !medGradeTemLinha(NotaMed2)) {
        if (campo == QLatin1String("A_KITS")) DBGrid2KeyF1();
        return;
    }
    if (!ListaDiluentes) ListaDiluentes = new TListaDiluentes(NotaMed2, this);
    // The dialog is made once and reused, so the diluents of the kit it showed last are closed
    // before the new kit number is set.
    ListaDiluentes->Diluente->close();
    ListaDiluentes->Diluente->setParam(QStringLiteral("PACOTE"), regra::inteiro(NotaMed2, "A_KITS"));
    ListaDiluentes->exec();
}

// Shows the routes the current kit does not rule out. Without a kit every route is shown, because
// there is nothing to exclude. It is called for each new row and again around the route column, as
// the kit may have changed in between.
void TCad_PrescricaoMed::AtualizaViasKit()
{
    if (!m_caixas) return;
    // A row being inserted into an empty list counts as well, so its kit is read before it is
    // saved.
    const int pacote = medGradeTemLinha(NotaMed2) || medGradeEditando(NotaMed2) ? regra::inteiro(NotaMed2, "A_KITS") : 0;
    QStringList ocultas;
    if (pacote > 0) ocultas = prescricao::LeKit(*SGBD()->Fatura, *SGBD()->TransFatura, pacote).colunasNao;
    // An empty flag keeps its button; "Sonda orogastrica" always shows. The
    // buttons shown are laid out again without gaps.
    QList<QPushButton*> botoes;
    for (const prescricao::RotaKit& r : prescricao::RotasKit())
        if (auto* b = m_caixas->GroupBox8->findChild<QPushButton*>(QStringLiteral("Via") + QLatin1String(r.coluna))) {
            b->setVisible(!ocultas.contains(QLatin1String(r.coluna)));
            botoes << b;
        }
    if (auto* b = m_caixas->GroupBox8->findChild<QPushButton*>(QStringLiteral("ViaSONDAOROGASTRICA"))) botoes << b;
    int i = 0;
    for (QPushButton* b : botoes) {
        m_caixas->layoutVias->removeWidget(b);
        // isHidden tells whether this button itself was hidden. isVisible would be false for all
        // of them while the box around them is hidden, and the layout would come out empty. If the
        // second of three buttons is hidden, the third moves from column 2 to column 1.
        if (b->isHidden()) continue;
        m_caixas->layoutVias->addWidget(b, i / 3, i % 3);
        ++i;
    }
}

// A stored row is saved at once with the new route. A row still being inserted is left open, so
// that the user can fill in the rest before the save rules run. The caption is cut to 20
// characters; "Sonda orogastrica", with 17, fits whole.
void TCad_PrescricaoMed::BitBtn10Click(QPushButton* botao)
{
    if (!medGradeEditando(NotaMed2)) {
        if (!medGradeTemLinha(NotaMed2)) return;
        NotaMed2->edit();
    }
    regra::poe(NotaMed2, "VIA", botao->text().left(20));
    if (NotaMed2->state() == db::State::Edit) NotaMed2->post();
    m_ui->DBGrid2->setFocus();
}

void TCad_PrescricaoMed::BitBtn69Click()
{
    if (!medGradeEditando(NotaMed2)) {
        if (!medGradeTemLinha(NotaMed2)) return;
        NotaMed2->edit();
    }
    regra::poe(NotaMed2, "POSOLOGIA", QStringLiteral("4/4 h"));
    // Saves a new row as well as an edited one, so the checks before the save and the questions
    // after it can come up right at this click.
    NotaMed2->post();
}

// Unlike the route buttons and "4/4 h", this leaves the row in edit; the user saves it from the
// grid, which gets the focus back.
void TCad_PrescricaoMed::BitBtn81Click(QPushButton* botao)
{
    if (!medGradeEditando(NotaMed2)) {
        if (!medGradeTemLinha(NotaMed2)) return;
        NotaMed2->edit();
    }
    regra::poe(NotaMed2, "POSOLOGIA", botao->text());
    m_ui->DBGrid2->setFocus();
}

void TCad_PrescricaoMed::DBGrid2ColEnter(const QString& campo)
{
    if (!m_caixas) return;
    // The lock needs the installation's "S" and a real kit in the row: code "57" is locked, while
    // "0" or an empty code is not, so a medicine written outside the catalogue stays open to
    // change.
    const bool travado = TravarGridPrescricao == QLatin1String("S") && regra::tx(NotaMed2, "A_KITS").trimmed() != QLatin1String("0") &&
                         !regra::tx(NotaMed2, "A_KITS").trimmed().isEmpty();
    if (campo == QLatin1String("VIA") || campo == QLatin1String("MEDICAMENT")) {
        // Where the installation locks the grid, a catalogue kit stays as chosen.
        m_ui->DBGrid2->setFieldReadOnly(QStringLiteral("A_KITS"), travado);
        if (travado)
            for (const char* nome : {"LimparDescrio1", "LimparViadeAdministrao1"})
                if (auto* a = PopupMenu1->findChild<QAction*>(QLatin1String(nome))) a->setEnabled(false);
        AtualizaViasKit();
        m_caixas->GroupBox8->show();
        // The focus goes to the route buttons just when the user came to choose a route and may do
        // so. On the description column the box is shown without taking the focus from the grid.
        if (campo == QLatin1String("VIA") && !travado) m_caixas->GroupBox8->setFocus();
    } else if (campo == QLatin1String("POSOLOGIA")) {
        m_caixas->GroupBox8->hide();
        m_caixas->GroupBox9->show();
        // With no posology yet the focus goes to the first button, "Diário". A posology already
        // there keeps the focus in the grid, so it can be passed over with the keys.
        if (regra::tx(NotaMed2, "POSOLOGIA").trimmed().isEmpty())
            if (auto* b = m_caixas->GroupBox9->findChild<QPushButton*>(QStringLiteral("Posologia1"))) b->setFocus();
    }
}

// The route box stays up after its column is left and goes away when the posology column is
// entered; the posology box closes as soon as its own column is left.
void TCad_PrescricaoMed::DBGrid2ColExit(const QString& campo)
{
    if (!m_caixas) return;
    if (campo == QLatin1String("VIA")) {
        AtualizaViasKit();
        m_caixas->GroupBox8->show();
    } else if (campo == QLatin1String("POSOLOGIA")) {
        m_caixas->GroupBox9->hide();
    }
}

// A header still being typed or edited does nothing here, without a message.
void TCad_PrescricaoMed::SpeedButton30Click()
{
    // Only on a saved prescription: the items need its number.
    if (!NotaMed->active() || NotaMed->isEmpty() || NotaMed->state() != db::State::Browse) return;
    if (!InsMedPrescricao) InsMedPrescricao = new TInsMedPrescricao(NotaMed2, this);
    InsMedPrescricao->exec();
}

void TCad_PrescricaoMed::BotaoFNPClick()
{
    if (!medGradeTemLinha(NotaMed)) return;
    if (!ProdNPadrao) ProdNPadrao = new TProdNPadrao(this);
    ProdNPadrao->abre(regra::inteiro(NotaMed, "A_NOTAMED"));
    // The dialog is shared with NotaMed2AfterPost, which turns this field off for a request tied
    // to one medicine. Each way in must therefore set it for itself.
    ProdNPadrao->DBEdit2->setEnabled(true);
    ProdNPadrao->exec();
}

// Opened without blocking the prescription. The window is made once, so at a second click raise
// and activateWindow bring the one already open to the front. The patient is handed over before it
// is shown.
void TCad_PrescricaoMed::BotaoOPMEClick()
{
    if (!OPME) OPME = new TOPME(this);
    if (NotaMed->active() && !NotaMed->isEmpty()) {
        const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        if (p.achado) OPME->CODIGOPAC = p.codigoPac;
    }
    OPME->show();
    OPME->raise();
    OPME->activateWindow();
}

// The insert is found by the row's kit, and without the Almoxa connection the button does nothing.
void TCad_PrescricaoMed::BotaoBulaClick()
{
    if (!medGradeTemLinha(NotaMed2) || !SGBD()->Almoxa) return;
    if (!MostraBula) MostraBula = new TMostraBula(this);
    MostraBula->Pacote->setParam(QStringLiteral("PACOTE"), regra::inteiro(NotaMed2, "A_KITS"));
    MostraBula->exec();
}

// A suspended row asks nothing. An empty kit, or a "0" that went through the kit validation, leads
// to the non-standard request; every other code goes to the committee's check, which drops a code
// of 0 by itself.
void TCad_PrescricaoMed::NotaMed2AfterPost(db::DataSet&)
{
    // Copied, because the dialogs below can stay open for long and another save would overwrite
    // the member.
    const ItemGravado item = m_itemGravado;
    if (item.suspenso) return;
    if (item.kit.isEmpty() || (item.kit == QLatin1String("0") && KitValidado)) {
        const bool sim = ui::confirm(QString::fromUtf8("Você gostaria de preencher o formulário de medicamento não padronizado?"));
        KitValidado = false;
        if (!sim) return;
        if (!ProdNPadrao) ProdNPadrao = new TProdNPadrao(this);
        ProdNPadrao->abre(regra::inteiro(NotaMed, "A_NOTAMED"));
        db::DataSet* pedido = ProdNPadrao->ProdNPadrao;
        // The request of this medicine is taken up again, else a new one.
        const bool achou = pedido->locate(QStringLiteral("NOMEGEN"), {item.descricao});
        // The name found is compared again, without outer spaces, so a request is reused just when
        // it is for this very medicine. Otherwise a new one is added with the name cut to 120
        // characters.
        if (!achou || regra::tx(pedido, "NOMEGEN").trimmed() != item.descricao.trimmed()) {
            pedido->append();
            regra::poe(pedido, "NOMEGEN", item.descricao.left(120));
        } else {
            pedido->edit();
        }
        regra::poe(pedido, "POSOLOGIA", item.posologia.left(60));
        // The request is stored before the dialog opens, so it exists even if the user closes the
        // dialog without doing more.
        pedido->post();
        ProdNPadrao->DBEdit2->setEnabled(false);
        ProdNPadrao->exec();
        return;
    }
    VerificaAutorizacaoAntimicrobiano(item.kit.toInt());
}

void TCad_PrescricaoMed::VerificaAutorizacaoAntimicrobiano(int pacote)
{
    // Just "N" switches the check off; an empty parameter leaves it on. The pharmacy side is then
    // asked whether the kit holds a product to assess for this attendance as of today, and 0 ends
    // it without a message.
    if (pacote <= 0 || LeParametro(QStringLiteral("CCIHOBRIGATORIO")).trimmed() == QLatin1String("N")) return;
    TSGBD& s = *SGBD();
    if (!s.Almoxa) return;
    const int produto =
        prescricao::ProdutoParaCCIH(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, pacote, atendimentoDoCabecalho(), QDate::currentDate());
    if (produto <= 0) return;
    ui::warning(QStringLiteral("Esta medicação deve ser avaliada pela CCIH."));
    // The request of this medicine is taken up again, else a new one, for the committee's form.
    ccih::PedidoMedicamento pedido;
    pedido.produto = produto;
    pedido.prescricao = regra::inteiro(NotaMed, "A_NOTAMED");
    pedido.atendimento = atendimentoDoCabecalho();
    pedido.antimicrobiano = m_itemGravado.descricao;
    pedido.nomePaciente = Nome_Paciente;
    {
        // The inner block ends this query before the form opens. If the attendance has no row, the
        // diagnosis code in the request is left as it was created.
        db::Query cid(s.Fatura, s.TransFatura);
        cid.setSql(QStringLiteral("SELECT A_CID FROM CPS1 WHERE CODIGOCPS = :CPS"));
        cid.setParam(QStringLiteral("CPS"), pedido.atendimento);
        cid.open();
        if (!cid.isEmpty()) pedido.cid = cid.field(0)->asString().trimmed();
    }
    // The committee's form opens on it for the user to complete and confirm.
    prescricaocopia::AbreFichaDoMedicamento(this, pedido);
}

// Gives the read-only item list the same badges as the medicine grid, with the marks worked out
// for the patient of the header now shown.
void TCad_PrescricaoMed::ligaMarcasLista()
{
    // The medicine lines of the item list carry the high-alert and allergy marks.
    ListaPrescricaoItem->addCalculatedField(QStringLiteral("ESTADO"), db::FieldType::String, 2);
    ListaPrescricaoItem->onCalcFields = [this](db::Query& q) {
        // The list mixes several kinds of items, and for medicine lines INDICE is the SEQUENCIA of
        // NOTAMED2. Looking up another kind by that number could hit an unrelated medicine, so
        // those lines leave first.
        if (q.fieldByName(QStringLiteral("TIPO"))->asString().trimmed() != QLatin1String("Medicacao")) return;
        TSGBD& s = *SGBD();
        if (!s.Almoxa) return;
        db::Query kit(s.Fatura, s.TransFatura);
        kit.setSql(QStringLiteral("SELECT A_KITS FROM NOTAMED2 WHERE SEQUENCIA = :SEQ"));
        kit.setParam(QStringLiteral("SEQ"), q.fieldByName(QStringLiteral("INDICE"))->asInteger());
        kit.open();
        // A medicine that is gone or has no catalogue kit gets no badges.
        const int pacote = kit.isEmpty() ? 0 : kit.field(0)->asInteger();
        if (pacote <= 0) return;
        const prescricao::Marcas m =
            prescricao::MarcasDoKit(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, pacote, atendimentoMed().paciente);
        q.fieldByName(QStringLiteral("ESTADO"))->setValue(m.estado());
    };
    // Suspended lines in red; the marks as badges.
    m_ui->DBGrid21->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        ui::DBGrid* g = m_ui->DBGrid21;
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*g, opcao, linha);
        const bool selecionada = opcao.state & QStyle::State_Selected;
        // Rows alternate between light blue and white, starting with blue at row 0. A selected row
        // keeps the colour it came with, so the selection stays visible.
        if (!selecionada) o.backgroundBrush = linha % 2 == 0 ? QColor(0xD7, 0xE3, 0xFF) : QColor(Qt::white);
        p->fillRect(o.rect, o.backgroundBrush);
        if (f->fieldName() == QLatin1String("ESTADO")) {
            pintaMarcasItem(p, o.rect, g->valueAt(linha, QStringLiteral("ESTADO")).toString());
            return true;
        }
        const QString valor = g->valueAt(linha, f->fieldName()).toString().trimmed();
        // "S" gets the badge and anything else leaves the cell blank, so "N" is not written out.
        if (f->fieldName() == QLatin1String("SENECESSARIO")) {
            if (valor == QLatin1String("S")) medGradeSeNecessario(p, o.rect);
            return true;
        }
        // Goes by the start of the name, so each hour column called "OK" plus something is drawn
        // as a mark and not as its letter. A new column whose name begins that way would be drawn
        // so too.
        if (f->fieldName().startsWith(QLatin1String("OK"))) {
            medGradeMarcaHorario(p, o.rect, valor);
            return true;
        }
        const bool suspenso = g->valueAt(linha, QStringLiteral("SUSPENSO")).toString().trimmed() == QLatin1String("S");
        p->setPen(selecionada ? o.palette.color(QPalette::HighlightedText) : suspenso ? QColor(Qt::red) : o.palette.color(QPalette::Text));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };
}
