// The tab "Ajuste" of the audit frame: an adjustment of one treatment part,
// its items filled on the server, the auditor's marks on them, and the
// processing that writes additions through the account's own rules, lets
// the server apply removals and denials, and may lock the part.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <algorithm>

#include "attendance/frAuditoria.h"
#include "attendance/frAuditoriaListas.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaProc.h"
#include "lookups/ConsultaMatMed2.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_frAuditoria.h"

namespace {

// Commit retaining keeps the transaction context alive, so the datasets open on TransFatura stay
// open after a save. A plain commit would end the context they read from.
void ajusteCommit() { SGBD()->TransFatura->commitRetaining(); }

// Text that is not a number gives 0, so the user columns would then hold 0 rather than stop the
// save.
int ajusteUsuario() { return Sessao().UsuarioEmUso.trimmed().toInt(); }

// A closed or empty dataset gives false, the same answer as an adjustment still open to change.
// Callers that need a current adjustment therefore test active() and isEmpty() as well.
bool ajusteProcessado(db::DataSet* ajuste)
{
    return ajuste->active() && !ajuste->isEmpty() && regra::tx(ajuste, "STATUS").trimmed() == QLatin1String("S");
}

// The literals passed here carry accents and are stored as UTF-8; read as Latin-1 they would show
// wrong letters.
QString ajusteTexto(const char* t) { return QString::fromUtf8(t); }

}  // namespace

// Builds a chain of master and detail: Inter2 (the treatment part) feeds AjustaCPS (the
// adjustment), which feeds AjustaCPSItem (its items). Inter2 and xInter2 must exist before this
// runs, and ligaAjuste can hang its events on the two new datasets only afterwards.
void TfrAuditoria::criaAjuste()
{
    db::Database* bd = SGBD()->Fatura;
    db::Transaction* tr = SGBD()->TransFatura;

    AjustaCPS = new db::DataSet(bd, tr, this);
    AjustaCPS->setObjectName(QStringLiteral("AjustaCPS"));
    // AJUSTE is set by AbreAjuste, while codigoint and tratamento carry the names of fields of the
    // master Inter2. The index alone is not enough: an adjustment that belongs to another part
    // gives an empty dataset.
    AjustaCPS->setSql(QStringList{QStringLiteral("select * from ajustacps"),
                                  QStringLiteral("where indice = :AJUSTE and codigocps = :codigoint and tratamento = :tratamento")});
    // USER2 and DATA2 are left out because they belong to a later change; beforePost fills them
    // only in the Edit state.
    AjustaCPS->setInsertSql(QStringLiteral(
        "insert into ajustacps (INDICE, CODIGOCPS, TRATAMENTO, INICIO, FIM, TIPO, MOTIVO, USER1, DATA1, STATUS) values (:INDICE, "
        ":CODIGOCPS, :TRATAMENTO, :INICIO, :FIM, :TIPO, :MOTIVO, :USER1, :DATA1, :STATUS)"));
    // The admission, the part, USER1 and DATA1 are not in the update, so an adjustment keeps its
    // owner and its creation stamp whatever is edited later.
    AjustaCPS->setModifySql(QStringLiteral(
        "update ajustacps set INICIO = :INICIO, FIM = :FIM, TIPO = :TIPO, MOTIVO = :MOTIVO, USER2 = :USER2, DATA2 = :DATA2, STATUS = :STATUS "
        "where INDICE = :OLD_INDICE"));
    // Drawn from the generator at the save: two stations never get one number.
    AjustaCPS->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AJUSTACPS"), 1,
                                 db::DataSet::GeneratorField::Apply::OnPost};
    AjustaCPS->setMasterSource(xInter2);
    xAjustaCPS = new db::DataSource(AjustaCPS, this);

    AjustaCPSItem = new db::DataSet(bd, tr, this);
    AjustaCPSItem->setObjectName(QStringLiteral("AjustaCPSItem"));
    // The position of each string in this list matters: index 3 is the "where" line, which
    // AplicaListaTiposAjuste replaces through setSqlLine. A string added before it would make that
    // call overwrite a join. CODIGOSERV and CODIGOSERVAJUSTE point to matmed when DHE is 'M' and
    // to servicos otherwise, so each table is joined twice, once for the item and once for its
    // substitute, under opposite DHE tests.
    AjustaCPSItem->setSql(QStringList{
        QStringLiteral("select ajustacpsitem.*, servicos.a_tipo, servicos.a_nome as nomeservico, matmed.a_codamb as categoria, "
                       "matmed.a_nome as nomematmed, medicos.a_nome as nomemedico, subs.a_nome as nomesubservico, "
                       "subm.a_nome as nomesubmatmed from ajustacpsitem"),
        QStringLiteral("left join servicos on (servicos.codigoserv = ajustacpsitem.codigoserv and ajustacpsitem.dhe <> 'M' )"),
        QStringLiteral("left join matmed on (matmed.codigomm = ajustacpsitem.codigoserv and ajustacpsitem.dhe = 'M' ) left join medicos on "
                       "(medicos.a_medicos = ajustacpsitem.a_medicos) left join servicos subs on (subs.codigoserv = "
                       "ajustacpsitem.codigoservajuste and ajustacpsitem.dhe <> 'M') left join matmed subm on (subm.codigomm = "
                       "ajustacpsitem.codigoservajuste and ajustacpsitem.dhe = 'M')"),
        QStringLiteral("where ajustacps = :indice"),
        QStringLiteral("order by servicos.a_tipo, servicos.a_nome, matmed.a_codamb, matmed.a_nome, ajustacpsitem.data, ajustacpsitem.indice")});
    // The auditor's three marks and the stamp are all that is written back. The quantities and
    // values from the server's fill, and the joined names, stay as they were read.
    AjustaCPSItem->setModifySql(QStringLiteral(
        "update ajustacpsitem set QTDEAJUSTE = :QTDEAJUSTE, CODIGOSERVAJUSTE = :CODIGOSERVAJUSTE, TIPOAJUSTE = :TIPOAJUSTE, USER2 = :USER2, "
        "DATA2 = :DATA2 where INDICE = :OLD_INDICE"));
    AjustaCPSItem->setDeleteSql(QStringLiteral("delete from ajustacpsitem where INDICE = :OLD_INDICE"));
    AjustaCPSItem->setMasterSource(xAjustaCPS);
    AjustaCPSItem->addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 200);
    AjustaCPSItem->addCalculatedField(QStringLiteral("TIPOITEM"), db::FieldType::String, 60);
    AjustaCPSItem->addCalculatedField(QStringLiteral("QTDEFINAL"), db::FieldType::Integer);
    AjustaCPSItem->addCalculatedField(QStringLiteral("VALORFINAL"), db::FieldType::Float);
    // Works out the four display fields of a row. With QTDE 4, TOTAL 100 and QTDEAJUSTE -1,
    // QTDEFINAL is 3 and VALORFINAL is 100 / 4 * 3 = 75. The unit value comes from the item's own
    // TOTAL, also when a substitute is set.
    AjustaCPSItem->onCalcFields = [](db::Query& q) {
        const bool matMed = regra::tx(&q, "DHE") == QLatin1String("M");
        const bool substituto = regra::inteiro(&q, "CODIGOSERVAJUSTE") > 0;
        QString descricao = matMed ? regra::tx(&q, substituto ? "NOMESUBMATMED" : "NOMEMATMED")
                                   : regra::tx(&q, substituto ? "NOMESUBSERVICO" : "NOMESERVICO");
        // For these two codes the doctor's name becomes part of DESCRICAO. ExecutaComandoItem
        // compares DESCRICAO when it moves on to the next rows, so a command does not run on from
        // one doctor's item to another's.
        const QString amb = regra::tx(&q, "CODIGOAMB").trimmed();
        if (amb == QLatin1String("00020010") || amb == QLatin1String("10102019"))
            descricao += QStringLiteral(" (") + regra::tx(&q, "NOMEMEDICO") + QLatin1Char(')');
        q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(descricao);
        // A mat/med row passes an empty service type, which leaves the category to decide; a
        // service row has no category, since its matmed join finds nothing.
        q.fieldByName(QStringLiteral("TIPOITEM"))
            ->setValue(auditoria::tipoItem(matMed ? QString() : regra::tx(&q, "A_TIPO").trimmed(), regra::tx(&q, "CATEGORIA").trimmed()));
        const int qtde = regra::inteiro(&q, "QTDE");
        const int final = qtde + regra::inteiro(&q, "QTDEAJUSTE");
        q.fieldByName(QStringLiteral("QTDEFINAL"))->setValue(final);
        // With no quantity charged there is no unit to scale.
        q.fieldByName(QStringLiteral("VALORFINAL"))->setValue(qtde == 0 ? QVariant() : QVariant(regra::num(&q, "TOTAL") / qtde * final));
    };
}

// Ties the datasets of criaAjuste to their rules, to the edits and grid of the tab, and to the two
// menus. The rules sit in dataset events, so typing in the grid, the shortcut keys and the menu
// commands meet the same checks when they go through the dataset. Statements run directly on the
// server pass by these events and need their own tests.
void TfrAuditoria::ligaAjuste()
{
    // Items come only from the server's fill; a processed adjustment is closed.
    AjustaCPSItem->beforeInsert = [](db::DataSet&) {
        regra::recusa(ui::MsgKind::Error, ajusteTexto("Não é permitido a inserção manual de itens na auditoria"));
    };
    // The status is read from the current adjustment at the moment of the change, so the same test
    // serves edit and delete, and it takes effect as soon as ProcessarAjuste has stored "S".
    const auto fechado = [this](db::DataSet&) {
        if (ajusteProcessado(AjustaCPS))
            regra::recusa(ui::MsgKind::Error, ajusteTexto("Não é permitido nenhuma modificação após processado a auditoria"));
    };
    AjustaCPSItem->beforeEdit = fechado;
    AjustaCPSItem->beforeDelete = fechado;
    AjustaCPSItem->beforePost = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", ajusteUsuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    // Each row is committed on its own. When a command over several rows stops halfway, the rows
    // already posted keep their marks.
    AjustaCPSItem->afterPost = [](db::DataSet&) { ajusteCommit(); };
    // The whole adjustment is opened again, not just its items, so that the list of kinds is
    // rebuilt and a kind whose last item was deleted drops out of it.
    AjustaCPSItem->afterDelete = [this](db::DataSet&) {
        ajusteCommit();
        AbreAjuste(AjustaCPS->fieldByName(QStringLiteral("INDICE"))->asInteger());
    };
    // Only the lower bound is tested. With QTDE 3, an adjustment of -3 passes and leaves 0, while
    // -4 is refused; a positive adjustment has no limit here.
    AjustaCPSItem->addField(QStringLiteral("QTDEAJUSTE"))->onValidate = [](db::Field& f) {
        const int v = f.asInteger();
        if (v < 0 && -v > regra::inteiro(f.dataSet(), "QTDE"))
            regra::recusa(ui::MsgKind::Error, ajusteTexto("Não é permitido um ajuste negativo maior que a quantidade atual"));
    };

    // A new adjustment starts with the part's own period and belongs to the part on which Inter2
    // stands. INDICE stays empty at this point, since the generator is applied at the post.
    AjustaCPS->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value());
        regra::poe(&ds, "TRATAMENTO", regra::tx(Inter2, "TRATAMENTO"));
        regra::poe(&ds, "USER1", ajusteUsuario());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "FIM", Inter2->fieldByName(QStringLiteral("A_DATAFIM"))->value());
        regra::poe(&ds, "INICIO", Inter2->fieldByName(QStringLiteral("A_DATA"))->value());
    };
    // A period inside the audited and locked days is moved past them.
    AjustaCPS->addField(QStringLiteral("INICIO"))->onChange = [this](db::Field& f) {
        const QDate trava = regra::data(Inter2, "TRAVADIA").date();
        if (!trava.isValid() || f.isNull() || f.asDateTime().date() > trava) return;
        ui::warning(ajusteTexto("Não pode inserir uma data de ínicio menor que a trava da auditoria"));
        f.setValue(QDateTime(trava.addDays(1), QTime(0, 0)));
    };
    // Reduces what was typed or picked to the stored letter: "Externa" gives "E" and " interna"
    // gives "I". Other letters get through here and are refused in beforePost.
    AjustaCPS->addField(QStringLiteral("TIPO"))->onSetText = [](db::Field& f, const QString& texto) {
        f.setValue(texto.trimmed().left(1).toUpper());
    };
    // The last check before an insert or an update. TIPO is written back trimmed and in upper case
    // because the combo box compares it with exactly "E" or "I".
    AjustaCPS->beforePost = [](db::DataSet& ds) {
        const QString tipo = regra::tx(&ds, "TIPO").trimmed().toUpper();
        if (tipo != QLatin1String("E") && tipo != QLatin1String("I"))
            regra::recusa(ui::MsgKind::Warning, ajusteTexto("Informe o tipo do ajuste: Externa ou Interna."));
        regra::poe(&ds, "TIPO", tipo);
        if (regra::nulo(&ds, "INICIO") || regra::nulo(&ds, "FIM"))
            regra::recusa(ui::MsgKind::Warning, ajusteTexto("Informe o início e o fim do ajuste."));
        if (ds.state() == db::State::Edit) {
            regra::poe(&ds, "USER2", ajusteUsuario());
            regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        }
    };
    // By now the generator has given INDICE its number. AbreAjuste is needed because the AJUSTE
    // parameter still holds the old index, and a later reopening would lose the record just saved.
    // The post at the end of ProcessarAjuste passes through here too.
    AjustaCPS->afterPost = [this](db::DataSet& ds) {
        ajusteCommit();
        AbreAjuste(ds.fieldByName(QStringLiteral("INDICE"))->asInteger());
    };
    // Items are opened only if they are closed, so code that switches to another adjustment must
    // close AjustaCPSItem first, as AbreAjuste does; otherwise the check would leave the open
    // dataset alone.
    AjustaCPS->afterOpen = [this](db::Query&) {
        if (!AjustaCPSItem->active()) AjustaCPSItem->open();
    };

    for (const auto& [edit, campo] : {std::pair{ui->edAjusteIndice, "INDICE"}, std::pair{ui->edAjusteInicio, "INICIO"},
                                      std::pair{ui->edAjusteFim, "FIM"}, std::pair{ui->edAjusteMotivo, "MOTIVO"},
                                      std::pair{ui->edAjusteStatus, "STATUS"}}) {
        edit->setDataSource(xAjustaCPS);
        edit->setDataField(QLatin1String(campo));
    }
    ui->cbAjusteTipo->addItems({QStringLiteral("Externa"), QStringLiteral("Interna")});
    ui->cbAjusteTipo->setEditable(true);
    ui->cbAjusteTipo->setCurrentIndex(-1);
    // textActivated fires on the user's choice and not on setCurrentIndex, so showing a record in
    // the handler below does not put the dataset into edit.
    connect(ui->cbAjusteTipo, &QComboBox::textActivated, this, [this](const QString& texto) {
        ui::runGuarded([&] {
            if (!AjustaCPS->active() || AjustaCPS->isEmpty()) return;
            // Only a browsed record needs edit(); one being inserted must stay in the Insert
            // state, or the insert would be lost.
            if (AjustaCPS->state() == db::State::Browse) AjustaCPS->edit();
            AjustaCPS->fieldByName(QStringLiteral("TIPO"))->setAsString(texto);
        });
    });
    // Follows the current record: "E" selects the first entry, "I" the second. No record or an
    // unknown type gives -1, which empties the box.
    connect(xAjustaCPS, &db::DataSource::recordChanged, this, [this] {
        const QString tipo = AjustaCPS->active() && !AjustaCPS->isEmpty() ? regra::tx(AjustaCPS, "TIPO") : QString();
        ui->cbAjusteTipo->setCurrentIndex(tipo == QLatin1String("E") ? 0 : tipo == QLatin1String("I") ? 1 : -1);
    });
    // Leaving "Motivo" saves a new adjustment.
    connect(ui->edAjusteMotivo, &QLineEdit::editingFinished, this, ui::guarded([this] {
        // The text has to reach the field before the post, or the record would be saved without
        // the reason just typed. A change to an adjustment already stored is not posted here;
        // gravaAjusteEmEdicao saves it when the menu opens.
        ui->edAjusteMotivo->commit();
        if (AjustaCPS->active() && AjustaCPS->state() == db::State::Insert) AjustaCPS->post();
    }));

    auto* itens = new db::DataSource(AjustaCPSItem, this);
    ui->DBGridAjuste->setDataSource(itens);
    QList<ui::GridColumn> colunas;
    for (const auto& [campo, titulo] :
         {std::pair{"DATA", "Data"}, std::pair{"CODIGOSERV", "Cód"}, std::pair{"CODIGOAMB", "Cód AMB"}, std::pair{"TIPOITEM", "Tipo"},
          std::pair{"DESCRICAO", "Descrição"}, std::pair{"QTDE", "Qtde"}, std::pair{"UNITARIO", "UNITARIO"}, std::pair{"TOTAL", "Total"},
          std::pair{"QTDEAJUSTE", "Ajuste"}, std::pair{"CODIGOSERVAJUSTE", "Cód Ajuste"}, std::pair{"TIPOAJUSTE", "Tipo"},
          std::pair{"QTDEFINAL", "Qtde Final"}, std::pair{"VALORFINAL", "Valor Final"}})
        colunas.append({QLatin1String(campo), QString::fromUtf8(titulo), 0});
    ui->DBGridAjuste->setColumns(colunas);
    ui->DBGridAjuste->setEditable(true);
    // This leaves QTDEAJUSTE, CODIGOSERVAJUSTE and TIPOAJUSTE open to typing, the same three marks
    // that the update statement writes. A column made editable here also needs a place in that
    // statement.
    for (const char* campo : {"DATA", "CODIGOSERV", "CODIGOAMB", "TIPOITEM", "DESCRICAO", "QTDE", "UNITARIO", "TOTAL", "QTDEFINAL", "VALORFINAL"})
        ui->DBGridAjuste->setFieldReadOnly(QLatin1String(campo), true);
    ui->DBGridAjuste->setFieldEditor(QStringLiteral("CODIGOSERVAJUSTE"), {true, {}, false});
    ui->DBGridAjuste->setFieldEditor(QStringLiteral("TIPOAJUSTE"), {true, {}, false});
    ui->DBGridAjuste->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DBGridAjuste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The two lookups end differently: PerguntaGlosa puts the reason in the current row and leaves
    // it in edit, while the substitute goes through ExecutaComandoItem, which posts the row and
    // may carry on to the ones after it.
    ui->DBGridAjuste->onLookup = [this](db::Field* f, int, const QString&) {
        if (!f || !AjustaCPSItem->active() || AjustaCPSItem->isEmpty()) return;
        if (f->fieldName() == QLatin1String("TIPOAJUSTE")) {
            PerguntaGlosa();
        } else if (f->fieldName() == QLatin1String("CODIGOSERVAJUSTE")) {
            ExecutaComandoItem(ComandoItem::Substituir);
        }
    };
    // Scroll Lock switches typing in the grid on and off. For the other keys, tomou stays false if
    // TeclaItens is refused by an exception, so the key is not reported as taken.
    ui->DBGridAjuste->onKeyDown = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_ScrollLock) {
            ui->DBGridAjuste->setEditable(!ui->DBGridAjuste->isEditable());
            return true;
        }
        bool tomou = false;
        ui::runGuarded([&] { tomou = TeclaItens(e->key(), e->text()); });
        return tomou;
    };
    // Odd rows take the colour of their kind; even rows keep the default look.
    ui->DBGridAjuste->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        // linha counts from 0, so rows 0, 2 and 4 are coloured. Selected rows are left to the
        // grid, since the fill would hide the highlight that shows which rows a command will
        // touch.
        if (!f || (linha + 1) % 2 == 0 || (opcao.state & QStyle::State_Selected)) return false;
        // The kind is read by row number because the dataset's current record is not necessarily
        // the row being painted.
        const bool matMed = ui->DBGridAjuste->valueAt(linha, QStringLiteral("DHE")).toString() == QLatin1String("M");
        p->fillRect(opcao.rect, matMed ? QColor(0xDA, 0xFE, 0xF2) : QColor(0xDF, 0xEF, 0xFF));
        p->setPen(Qt::black);
        p->drawText(opcao.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, f->dataSet()->displayTextAt(linha, f->index()));
        return true;
    };

    // The adjustment menu of "&Ferramenta".
    MenuAjuste = new QMenu(this);
    MenuAjuste->setObjectName(QStringLiteral("MenuAjuste"));
    // The object name is more than a label: PreparaMenuAjuste finds three of these actions by it
    // and uses the result without a null test, so a renamed entry must be renamed there as well.
    // The handler is wrapped in guarded because dataset refusals must not run on into Qt's event
    // loop.
    const auto entrada = [this](QMenu* menu, const char* nome, const char* texto, std::function<void()> faz) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, ui::guarded(std::move(faz)));
        return a;
    };
    entrada(MenuAjuste, "CriarAjuste", "&1 - Criar Ajuste", [this] { CriarAjuste(); });
    entrada(MenuAjuste, "InserirItens", "&2 - Inserir Itens", [this] { InserirItens(); });
    entrada(MenuAjuste, "CancelarAjuste", "&3 - Cancelar Ajuste", [this] { CancelarAjuste(); });
    entrada(MenuAjuste, "MarcarTodosAjuste", "&4 - Marcar Todos", [this] { MarcaTiposAjuste(true); });
    entrada(MenuAjuste, "DesmarcarTodosAjuste", "&5 - Desmarcar Todos", [this] { MarcaTiposAjuste(false); });
    entrada(MenuAjuste, "LimparItens", "&6 - Limpar Itens não ajustados", [this] { LimparItensNaoAjustados(); });
    entrada(MenuAjuste, "ProcessarAjuste", "&7 - Processar Ajuste", [this] { ProcessarAjuste(); });
    ListaAjuste = MenuAjuste->addMenu(QStringLiteral("&8 - Lista Ajuste"));
    ListaAjuste->setObjectName(QStringLiteral("ListaAjuste"));
    QAction* exibe = entrada(MenuAjuste, "ExibirLista", "&9 - Exibir / Ocultar Lista de Tipos",
                             [this] { ui->CheckListBox3->setVisible(!ui->CheckListBox3->isVisible()); });
    exibe->setCheckable(true);
    exibe->setChecked(true);
    connect(exibe, &QAction::toggled, ui->CheckListBox3, &QWidget::setVisible);
    entrada(MenuAjuste, "ClassificarNegativos", "Classificar todos itens negativos como...", [this] { ClassificarItens(true); });
    entrada(MenuAjuste, "ClassificarPositivos", "Classificar todos itens positivos como...", [this] { ClassificarItens(false); });
    // The menu must be prepared before it pops up: this stores the typed adjustment, and the
    // enabled entries and the list of adjustments then match what is stored.
    connect(ui->BotaoAjuste, &QPushButton::clicked, this, ui::guarded([this] {
        PreparaMenuAjuste();
        MenuAjuste->popup(ui->BotaoAjuste->mapToGlobal(QPoint(0, ui->BotaoAjuste->height())));
    }));
    // itemChanged also fires when code adds or ticks an entry. The flag holds those calls back, so
    // that filling the list does not query the items again for each entry.
    connect(ui->CheckListBox3, &QListWidget::itemChanged, this, ui::guarded([this] {
        if (!m_carregando) AplicaListaTiposAjuste();
    }));

    // The item grid's menu.
    MenuItens = new QMenu(this);
    MenuItens->setObjectName(QStringLiteral("MenuItens"));
    entrada(MenuItens, "NegativarCobranca", "&1 - Negativar Cobrança", [this] { ExecutaComandoItem(ComandoItem::Negativar); });
    entrada(MenuItens, "SubstituirItens", "&2 - Substituir Item(ns)", [this] { ExecutaComandoItem(ComandoItem::Substituir); });
    entrada(MenuItens, "AdicionarQtde", "&3 - Adicionar Qtde...", [this] { ExecutaComandoItem(ComandoItem::AdicionarQtde); });
    entrada(MenuItens, "LimparAjuste", "&4 - Limpar Ajuste", [this] { ExecutaComandoItem(ComandoItem::Limpar); });
    // This entry runs nothing when clicked. Its tick is the setting itself, read by
    // aplicaComandoItem before it asks for a denial reason.
    NaoClassificar = MenuItens->addAction(QString::fromUtf8("Não Classificar itens"));
    NaoClassificar->setObjectName(QStringLiteral("NaoClassificar"));
    NaoClassificar->setCheckable(true);
    ui->DBGridAjuste->setContextMenuPolicy(Qt::CustomContextMenu);
    // In a scroll area the position of this signal is relative to the viewport, so mapping it from
    // the grid itself would shift the menu by the size of the headers.
    connect(ui->DBGridAjuste, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuItens->popup(ui->DBGridAjuste->viewport()->mapToGlobal(p)); });
}

// The text still in the edits goes to the fields first, and then checkBrowseMode posts a pending
// insert or edit. That post runs the checks of beforePost, so a missing type or period stops the
// caller as well. After a post the adjustment has been reopened by afterPost.
void TfrAuditoria::gravaAjusteEmEdicao()
{
    for (ui::DBEdit* e : {ui->edAjusteInicio, ui->edAjusteFim, ui->edAjusteMotivo}) e->commit();
    if (AjustaCPS->active()) AjustaCPS->checkBrowseMode();
}

// Saves before it looks at the state, because the post reopens the adjustment and its items.
// Processing and cancelling need an adjustment that is not yet processed; filling also needs the
// item dataset to be empty.
void TfrAuditoria::PreparaMenuAjuste()
{
    gravaAjusteEmEdicao();
    const bool aberto = AjustaCPS->active() && !AjustaCPS->isEmpty() && !ajusteProcessado(AjustaCPS);
    const bool semItens = !AjustaCPSItem->active() || AjustaCPSItem->isEmpty();
    MenuAjuste->findChild<QAction*>(QStringLiteral("ProcessarAjuste"))->setEnabled(aberto);
    MenuAjuste->findChild<QAction*>(QStringLiteral("CancelarAjuste"))->setEnabled(aberto);
    MenuAjuste->findChild<QAction*>(QStringLiteral("InserirItens"))->setEnabled(aberto && semItens);

    // Built anew at each opening, newest first, so that adjustments created or processed meanwhile
    // appear. An entry reads as number, start date and, for status "S", "Concluído"; without a
    // start date the trim leaves just the number.
    ListaAjuste->clear();
    if (Inter2->active() && !Inter2->isEmpty()) {
        db::Query lista(SGBD()->Fatura, SGBD()->TransFatura);
        lista.setSql(QStringList{QStringLiteral("SELECT INDICE, INICIO, STATUS FROM AJUSTACPS"),
                                 QStringLiteral("WHERE CODIGOCPS = :CPS and tratamento = :TRATAMENTO"), QStringLiteral("ORDER BY Indice desc")});
        lista.setParam(QStringLiteral("CPS"), Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value());
        lista.setParam(QStringLiteral("TRATAMENTO"), regra::tx(Inter2, "TRATAMENTO"));
        lista.open();
        for (; !lista.eof(); lista.next()) {
            const int indice = regra::inteiro(&lista, "INDICE");
            QString texto = (QString::number(indice) + QLatin1Char(' ') + regra::data(&lista, "INICIO").toString(QStringLiteral("dd/MM/yy"))).trimmed();
            if (regra::tx(&lista, "STATUS").trimmed() == QLatin1String("S")) texto += QString::fromUtf8(" Concluído");
            QAction* a = ListaAjuste->addAction(texto);
            a->setObjectName(QStringLiteral("Opcao") + QString::number(indice));
            // The index is captured by value, since the query it came from is gone by the time the
            // entry is clicked.
            connect(a, &QAction::triggered, this, ui::guarded([this, indice] { AbreAjuste(indice); }));
        }
    }
    ListaAjuste->menuAction()->setVisible(!ListaAjuste->isEmpty());
}

// Both datasets are closed before the parameter changes; opening the adjustment then opens the
// items through afterOpen, and the list of kinds is built from those rows. An index that does not
// exist for the current part leaves the tab empty, which CancelarAjuste uses to clear the screen.
void TfrAuditoria::AbreAjuste(int indice)
{
    AjustaCPS->close();
    AjustaCPSItem->close();
    AjustaCPS->setParam(QStringLiteral("AJUSTE"), indice);
    AjustaCPS->open();
    MontaListaTiposAjuste();
}

void TfrAuditoria::CriarAjuste()
{
    if (!Inter2->active() || Inter2->isEmpty()) return;
    // Both conditions must hold to refuse: a billing year of at least 1 and a sending date. An
    // account with only one of them can still be adjusted.
    if (regra::inteiro(Inter2, "FATURANO") >= 1 && !regra::nulo(Inter2, "A_ENVIO")) {
        ui::warning(ajusteTexto("Não é permitido ajustar conta enviada"));
        return;
    }
    // append needs an open dataset, even an empty one. The new record lives only in memory until
    // "Motivo" is left or the menu button saves it.
    if (!AjustaCPS->active()) AjustaCPS->open();
    AjustaCPS->append();
    ui->edAjusteInicio->setFocus();
}

// The adjustment must already be stored, because the procedure works on the server from its index
// alone; opening the menu has seen to that. The items are then read again, as rows written by the
// procedure do not show in a dataset already open.
void TfrAuditoria::InserirItens()
{
    ExigeDireito(this, "INCLUIR");
    if (!AjustaCPS->active() || AjustaCPS->isEmpty() || ajusteProcessado(AjustaCPS)) return;
    db::Query enche(SGBD()->Fatura, SGBD()->TransFatura);
    enche.setSql(QStringLiteral("execute procedure ajustacpsitens(:AJUSTE)"));
    enche.setParam(QStringLiteral("AJUSTE"), AjustaCPS->fieldByName(QStringLiteral("INDICE"))->value());
    enche.execSQL();
    ajusteCommit();
    AjustaCPSItem->close();
    AjustaCPSItem->open();
    MontaListaTiposAjuste();
}

// Items go first and the adjustment last, with one commit after both, so no items are left without
// their adjustment. The index is copied beforehand because it is still needed once the record is
// gone.
void TfrAuditoria::CancelarAjuste()
{
    if (!AjustaCPS->active() || AjustaCPS->isEmpty() || ajusteProcessado(AjustaCPS)) return;
    const QVariant indice = AjustaCPS->fieldByName(QStringLiteral("INDICE"))->value();
    for (const char* sql : {"delete from ajustacpsitem where ajustacps = :AJUSTE", "delete from ajustacps where indice = :AJUSTE"}) {
        db::Query apaga(SGBD()->Fatura, SGBD()->TransFatura);
        apaga.setSql(QLatin1String(sql));
        apaga.setParam(QStringLiteral("AJUSTE"), indice);
        apaga.execSQL();
    }
    ajusteCommit();
    AbreAjuste(indice.toInt());
}

void TfrAuditoria::MarcaTiposAjuste(bool marcar)
{
    // With the flag set, ticking ten entries leads to one new query at the end instead of ten.
    m_carregando = true;
    for (int i = 0; i < ui->CheckListBox3->count(); ++i) ui->CheckListBox3->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
    m_carregando = false;
    AplicaListaTiposAjuste();
}

void TfrAuditoria::LimparItensNaoAjustados()
{
    if (!ui::confirm(QStringLiteral("Deseja retirar os itens que não foram auditados?"))) return;
    const QVariant ajuste = AjustaCPSItem->active() && !AjustaCPSItem->isEmpty() ? AjustaCPSItem->fieldByName(QStringLiteral("AJUSTACPS"))->value()
                                                                                  : QVariant(0);
    db::Query apaga(SGBD()->Fatura, SGBD()->TransFatura);
    // An item counts as untouched when its quantity adjustment is null or zero and it has no
    // substitute. A denial reason alone does not keep it: a row with only TIPOAJUSTE filled is
    // removed.
    apaga.setSql(QStringLiteral("delete from ajustacpsitem where ajustacps = :AJUSTE and (qtdeajuste is null or qtdeajuste = 0) and "
                                "codigoservajuste is null"));
    apaga.setParam(QStringLiteral("AJUSTE"), ajuste);
    apaga.execSQL();
    ajusteCommit();
    AjustaCPSItem->close();
    AjustaCPSItem->open();
}

void TfrAuditoria::ClassificarItens(bool negativos)
{
    if (!AjustaCPSItem->active() || AjustaCPSItem->isEmpty() || ajusteProcessado(AjustaCPS)) return;
    const int motivo = escolheGlosa ? escolheGlosa() : PerguntaGlosa();
    if (motivo <= 0) return;
    db::Query classifica(SGBD()->Fatura, SGBD()->TransFatura);
    // Rows that already have a reason keep it. With negativos set, a row at -2 without a reason
    // gets the chosen one and a row at +1 does not; a substituted row matches in both directions,
    // whatever its quantity. The argument put into the text is one of two fixed characters, and
    // the values go in as parameters.
    classifica.setSql(QStringLiteral("update ajustacpsitem set tipoajuste = :MOTIVO where ajustacps = :AJUSTE and ((qtdeajuste %1 0) or "
                                     "codigoservajuste is not null) and tipoajuste is null")
                          .arg(negativos ? QLatin1Char('<') : QLatin1Char('>')));
    classifica.setParam(QStringLiteral("MOTIVO"), motivo);
    classifica.setParam(QStringLiteral("AJUSTE"), AjustaCPSItem->fieldByName(QStringLiteral("AJUSTACPS"))->value());
    classifica.execSQL();
    ajusteCommit();
    AjustaCPSItem->close();
    AjustaCPSItem->open();
}

// Collects the kinds of the rows now held by the item dataset and offers one ticked entry for
// each. The rows are read by index, so the current record does not move.
void TfrAuditoria::MontaListaTiposAjuste()
{
    m_carregando = true;
    QListWidget* lista = ui->CheckListBox3;
    lista->clear();
    QStringList presentes;
    if (AjustaCPSItem->active()) {
        const int dhe = AjustaCPSItem->fieldByName(QStringLiteral("DHE"))->index();
        const int tipo = AjustaCPSItem->fieldByName(QStringLiteral("A_TIPO"))->index();
        const int categoria = AjustaCPSItem->fieldByName(QStringLiteral("CATEGORIA"))->index();
        for (int i = 0, n = AjustaCPSItem->recordCount(); i < n; ++i)
            presentes << (AjustaCPSItem->valueAt(i, dhe).toString() == QLatin1String("M") ? AjustaCPSItem->valueAt(i, categoria)
                                                                                          : AjustaCPSItem->valueAt(i, tipo))
                             .toString()
                             .trimmed();
    }
    // Walking the catalogues rather than the rows gives a fixed order, services before mat/med,
    // and one entry however many items share a kind. A kind in neither catalogue gets no entry.
    for (const auto* codigos : {&auditoria::tiposServico(), &auditoria::categoriasMatMed()})
        for (const auto& c : *codigos) {
            if (!presentes.contains(c.codigo)) continue;
            // Giving the list as parent adds the entry at once, so the tick set below already
            // fires itemChanged; m_carregando is what keeps that quiet.
            auto* item = new QListWidgetItem(c.entrada, lista);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setData(Qt::UserRole, c.codigo);
        }
    m_carregando = false;
    AplicaListaTiposAjuste();
}

// Turns the ticks into the "where" line of the item query. With 5 entries and 3 ticked, only those
// 3 kinds are read; with all 5 ticked, or an empty list, no condition is added; with none ticked,
// "1 = 0" gives an empty grid.
void TfrAuditoria::AplicaListaTiposAjuste()
{
    if (!AjustaCPS->active()) return;
    QStringList tipos, categorias;
    for (int i = 0; i < ui->CheckListBox3->count(); ++i) {
        const QListWidgetItem* item = ui->CheckListBox3->item(i);
        if (item->checkState() != Qt::Checked) continue;
        // The first character separates the two groups: codes that begin with '7' are compared
        // with the mat/med category, the others with the service type. New catalogue codes must
        // keep to this split, or their items are looked for in the wrong column.
        const QString codigo = item->data(Qt::UserRole).toString();
        (codigo.startsWith(QLatin1Char('7')) ? categorias : tipos) << codigo;
    }
    QString onde = QStringLiteral("where ajustacps = :indice");
    // Items of a kind the lists do not know (no type) stay visible while every kind is ticked.
    if (tipos.size() + categorias.size() < ui->CheckListBox3->count()) {
        QStringList partes;
        if (!tipos.isEmpty()) partes << QStringLiteral("(ajustacpsitem.dhe <> 'M' and servicos.a_tipo in (%1))").arg(auditoria::listaSql(tipos));
        if (!categorias.isEmpty())
            partes << QStringLiteral("(ajustacpsitem.dhe = 'M' and matmed.a_codamb in (%1))").arg(auditoria::listaSql(categorias));
        onde += partes.isEmpty() ? QStringLiteral(" and 1 = 0") : QStringLiteral(" and (") + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    AjustaCPSItem->close();
    // Index 3 is the "where" line of the list given in criaAjuste. The dataset has to be closed
    // while its text changes.
    AjustaCPSItem->setSqlLine(3, onde);
    AjustaCPSItem->open();
}

// Besides returning the reason, this writes it to the current item and leaves that row in edit, so
// the caller or the grid still has to post it. Without a current item the result is 0 even if a
// reason was picked.
int TfrAuditoria::PerguntaGlosa()
{
    int motivo = 0;
    if (escolheGlosa) {
        motivo = escolheGlosa();
    } else if (TConsulta* c = Consulta()) {
        if (c->mostra(QStringLiteral("Glosas")) == TConsulta::Escolheu) motivo = c->propriedade(QStringLiteral("CodigoGlosa")).toInt();
    }
    if (motivo <= 0 || !AjustaCPSItem->active() || AjustaCPSItem->isEmpty()) return 0;
    if (AjustaCPSItem->state() == db::State::Browse) AjustaCPSItem->edit();
    regra::poe(AjustaCPSItem, "TIPOAJUSTE", motivo);
    return motivo;
}

bool TfrAuditoria::TeclaItens(int tecla, const QString& texto)
{
    if (!AjustaCPSItem->active() || AjustaCPSItem->isEmpty()) return false;
    if (tecla == Qt::Key_Plus || tecla == Qt::Key_Minus) {
        if (AjustaCPSItem->state() == db::State::Browse) AjustaCPSItem->edit();
        // The row is not posted here, so repeated presses add up: from an empty adjustment, two
        // minus keys give -2.
        regra::poe(AjustaCPSItem, "QTDEAJUSTE", regra::inteiro(AjustaCPSItem, "QTDEAJUSTE") + (tecla == Qt::Key_Plus ? 1 : -1));
        return true;
    }
    if (texto == QLatin1String("8") || texto == QLatin1String("*") || tecla == Qt::Key_Asterisk) {
        ExecutaComandoItem(ComandoItem::Negativar);
        return true;
    }
    return false;
}

// Applies the command to the current row and posts it. motivo and perguntou are passed by
// reference because they carry the answer from one row to the next within one command.
void TfrAuditoria::aplicaComandoItem(ComandoItem comando, int& motivo, bool& perguntou, int substituto, int quantidade)
{
    db::DataSet* it = AjustaCPSItem;
    if (it->state() == db::State::Browse) it->edit();
    switch (comando) {
    // Takes back the whole quantity: QTDE 3 gets an adjustment of -3, and the final quantity is 0.
    case ComandoItem::Negativar: regra::poe(it, "QTDEAJUSTE", -regra::inteiro(it, "QTDE")); break;
    // QTDEAJUSTE is left as it is, because ProcessarAjuste charges the substitute with QTDE plus
    // that adjustment.
    case ComandoItem::Substituir: regra::poe(it, "CODIGOSERVAJUSTE", substituto); break;
    // The typed number replaces the earlier adjustment and is not added to it: a row at 2 that
    // receives 3 ends at 3.
    case ComandoItem::AdicionarQtde: regra::poe(it, "QTDEAJUSTE", quantidade); break;
    case ComandoItem::Limpar:
        // The marks go back to null, not to zero. The statements of this tab recognise a
        // substitute by "is not null", so a 0 in CODIGOSERVAJUSTE would still count as one.
        for (const char* campo : {"QTDEAJUSTE", "CODIGOSERVAJUSTE", "TIPOAJUSTE"}) regra::poe(it, campo, QVariant());
        break;
    }
    // If the question is cancelled on row 1 and answered with 12 on row 2, row 3 takes 12 without
    // asking. A cancelled question does not cancel the command: the row is still posted, with its
    // reason unchanged.
    if (comando != ComandoItem::Limpar && !NaoClassificar->isChecked()) {
        // The first row asks; the rows after it take that answer (a cancel asks again).
        if (!perguntou || motivo <= 0) {
            motivo = PerguntaGlosa();
            perguntou = true;
        } else {
            regra::poe(it, "TIPOAJUSTE", motivo);
        }
    }
    it->post();
}

// Works in two ways. With several rows selected, the command goes to exactly those; otherwise it
// goes to the current row and, if the user agrees, to the rows straight after it with the same
// code and description. All questions but the denial reason come before the first change, so
// cancelling one of them leaves the items untouched.
void TfrAuditoria::ExecutaComandoItem(ComandoItem comando)
{
    ExigeDireito(this, "ALTERAR");
    db::DataSet* it = AjustaCPSItem;
    if (!it->active() || it->isEmpty()) return;
    if (ajusteProcessado(AjustaCPS))
        regra::recusa(ui::MsgKind::Error, ajusteTexto("Não é permitido nenhuma modificação após processado a auditoria"));
    QList<int> linhas;
    if (QItemSelectionModel* s = ui->DBGridAjuste->selectionModel())
        for (const QModelIndex& i : s->selectedRows()) linhas << i.row();
    // The selection comes in the order in which it was made; sorting works through the rows from
    // top to bottom, so the denial reason is asked on the uppermost one.
    std::sort(linhas.begin(), linhas.end());
    const bool varias = linhas.size() > 1;
    bool seguintes = false;
    if (!varias) {
        // Steps to the next row and back only to learn whether there is one, so that the last row
        // does not raise a pointless question. The controls are disabled meanwhile to keep the
        // grid from following the move.
        it->disableControls();
        const int atual = it->recNo();
        it->next();
        const bool temProximo = !it->eof();
        it->setRecNo(atual);
        it->enableControls();
        if (temProximo) seguintes = ui::confirm(ajusteTexto("Deseja Executar o mesmo comando para os próximos itens do mesmo código?"));
    }

    // Asked once for the whole command.
    int substituto = 0, quantidade = 0;
    if (comando == ComandoItem::Substituir) {
        // The kind of the current item decides which lookup opens, and so whether the substitute
        // is a mat/med or a service code. The one answer is then used for the other rows of the
        // command too.
        const bool matMed = regra::tx(it, "DHE") == QLatin1String("M");
        const int convenio = regra::inteiro(Inter2, "CONVENIO");
        if (escolheSubstituto) {
            substituto = escolheSubstituto(matMed, convenio);
        } else if (matMed) {
            if (TConsultaMatMed2* c = ConsultaMatMed2(); c->ShowMatMed() == 1) substituto = c->CodigoMM();
        } else {
            // Puts the agreements dataset on the agreement of this account before the procedure
            // lookup opens.
            if (DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
            if (TConsultaProc* p = ConsultaProc(); p && p->ShowModalParts() == TConsultaProc::Escolheu) substituto = p->CodigoServ();
        }
        if (substituto <= 0) return;
    } else if (comando == ComandoItem::AdicionarQtde) {
        const auto resposta = ui::inputBox(QStringLiteral("Adicionar Qtde no item"), QStringLiteral("Qtde"));
        bool ok = false;
        // A closed box, text that is not a whole number, zero and negative numbers all end the
        // command here; quantities are reduced through Negativar or the minus key.
        quantidade = resposta ? resposta->trimmed().toInt(&ok) : 0;
        if (!ok || quantidade <= 0) return;
    }

    int motivo = 0;
    bool perguntou = false;
    if (varias) {
        for (int linha : linhas) {
            // The row numbers stay valid through the loop because posting an item commits without
            // reopening the dataset. A reopening in afterPost would make this walk lose its place.
            it->setRecNo(linha);
            aplicaComandoItem(comando, motivo, perguntou, substituto, quantidade);
        }
        return;
    }
    // Taken before the command runs, since a substitute changes DESCRICAO to the substitute's name
    // and the next rows would no longer match.
    const QString codigo = regra::tx(it, "CODIGOSERV");
    const QString descricao = regra::tx(it, "DESCRICAO");
    aplicaComandoItem(comando, motivo, perguntou, substituto, quantidade);
    while (seguintes) {
        it->next();
        // Stops at the first row that differs and does not search further on: for codes A, A, B, A
        // with the command on the first, the first two are changed. It relies on the query's sort
        // by kind and name to keep equal items together.
        if (it->eof() || regra::tx(it, "CODIGOSERV") != codigo || regra::tx(it, "DESCRICAO") != descricao) break;
        aplicaComandoItem(comando, motivo, perguntou, substituto, quantidade);
    }
}

// Runs in a fixed order: save what is being typed, write additions and substitutes as new account
// lines, let the server apply the rest, mark the adjustment as processed, and offer the lock. The
// mark comes after the server's step, so a failure there leaves the status open.
void TfrAuditoria::ProcessarAjuste()
{
    if (!AjustaCPS->active() || AjustaCPS->isEmpty() || ajusteProcessado(AjustaCPS)) return;
    gravaAjusteEmEdicao();
    MarcaTiposAjuste(true);
    if (!DadosInternacao()->Inter2->active()) DadosInternacao()->Inter2->open();
    // The shared account datasets have a cursor of their own, which may stand on another part. It
    // must be on this one before lines are appended to Inter3 and Inter32; if the part is not
    // found, nothing is processed.
    if (!DadosInternacao()->Inter2->locate(QStringLiteral("TRATAMENTO"), {Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value()})) return;
    if (!DadosInternacao()->Inter3->active()) DadosInternacao()->Inter3->open();
    if (!DadosInternacao()->Inter32->active()) DadosInternacao()->Inter32->open();
    if (!ui::confirm(QStringLiteral("Deseja realmente processar o ajuste na conta?"))) return;

    // Additions and substitutes become new lines through the account's own rules.
    const int indice = AjustaCPS->fieldByName(QStringLiteral("INDICE"))->asInteger();
    db::Query novas(SGBD()->Fatura, SGBD()->TransFatura);
    // Picks the rows that add something: a positive adjustment or a substitute. Plain reductions
    // are left to ajustaconta. The substitute's AMB code is joined in because a service line is
    // entered by CODIGOAMB, while the adjustment stores CODIGOSERV.
    novas.setSql(QStringLiteral(
        "select i.dhe, i.data, i.codigoserv, i.codigoamb, i.codigoservajuste, i.a_medicos, coalesce(i.qtde, 0) as qtde, "
        "coalesce(i.qtdeajuste, 0) as qtdeajuste, s.a_codamb as ambsubstituto from ajustacpsitem i left join servicos s on "
        "(s.codigoserv = i.codigoservajuste and i.dhe <> 'M') where i.ajustacps = :AJUSTE and (i.qtdeajuste > 0 or "
        "i.codigoservajuste is not null) order by i.indice"));
    novas.setParam(QStringLiteral("AJUSTE"), indice);
    novas.open();
    for (; !novas.eof(); novas.next()) {
        const bool substituto = !regra::nulo(&novas, "CODIGOSERVAJUSTE");
        const int ajuste = regra::inteiro(&novas, "QTDEAJUSTE");
        // A substitute takes the final quantity; an addition what was added.
        const int quantidade = substituto ? regra::inteiro(&novas, "QTDE") + ajuste : ajuste;
        // With QTDE 5 and an adjustment of -2, a substitute is charged 3 times; at -5 nothing
        // remains and no line is written. Without a substitute, an adjustment of 2 gives a line of
        // 2, as the original 5 are already on the account.
        if (quantidade <= 0) continue;
        if (regra::tx(&novas, "DHE") == QLatin1String("M")) {
            db::DataSet* l = DadosInternacao()->Inter32;
            l->append();
            regra::poe(l, "A_DATA", regra::data(&novas, "DATA").date());
            regra::poe(l, "CODIGOMM", substituto ? regra::inteiro(&novas, "CODIGOSERVAJUSTE") : regra::inteiro(&novas, "CODIGOSERV"));
            regra::poe(l, "QUANTIDADE", quantidade);
            regra::poe(l, "COBRAR", QStringLiteral("S"));
            l->post();
        } else {
            db::DataSet* l = DadosInternacao()->Inter3;
            l->append();
            regra::poe(l, "A_DATA", regra::data(&novas, "DATA").date());
            regra::poe(l, "CODIGOAMB", substituto ? regra::tx(&novas, "AMBSUBSTITUTO").trimmed() : regra::tx(&novas, "CODIGOAMB").trimmed());
            // The doctor is set only when the item has one, so that an empty value is not turned
            // into code 0.
            if (!regra::nulo(&novas, "A_MEDICOS")) regra::poe(l, "A_MEDICOS", regra::inteiro(&novas, "A_MEDICOS"));
            regra::poe(l, "QUANTIDADE", quantidade);
            regra::poe(l, "COBRAR", QStringLiteral("S"));
            l->post();
        }
    }
    novas.close();

    db::Query aplica(SGBD()->Fatura, SGBD()->TransFatura);
    // A procedure called through select runs as its rows are fetched, so it must be read to the
    // end; stopping at the first row could leave part of the adjustment unapplied. It comes after
    // the new lines are posted, and the commit follows once it has finished.
    aplica.setSql(QStringLiteral("select * from ajustaconta(:AJUSTE, :USUARIO)"));
    aplica.setParam(QStringLiteral("AJUSTE"), indice);
    aplica.setParam(QStringLiteral("USUARIO"), ajusteUsuario());
    aplica.open();
    while (!aplica.eof()) aplica.next();
    aplica.close();
    ajusteCommit();

    // This post goes through beforePost and afterPost like any other, so it stamps USER2 and DATA2
    // and is committed. From here on, the items refuse edits and deletions.
    AjustaCPS->edit();
    regra::poe(AjustaCPS, "STATUS", QStringLiteral("S"));
    AjustaCPS->post();
    AbreAjuste(indice);
    // The account lines changed on the server.
    for (db::Query* q : {static_cast<db::Query*>(DadosInternacao()->Inter3), static_cast<db::Query*>(DadosInternacao()->Inter32), Inter3, Inter32})
        if (q->active()) {
            // Closing and opening again is what brings in the server's changes. Datasets that were
            // not open are left closed.
            q->close();
            q->open();
        }

    const QDateTime fim = regra::data(AjustaCPS, "FIM");
    if (ui::showMessage(ui::MsgKind::Confirmation,
                        QStringLiteral("Ajuste processado com sucesso.\rDeseja travar o tratamento até o dia ") +
                            fim.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('?'),
                        ui::Buttons::YesNo) == ui::Answer::Yes) {
        // The lock day is the last day of the adjusted period. With an end on day 15, TRAVADIA
        // becomes 15, and the start of the next adjustment of this part is moved to day 16 if it
        // falls earlier.
        Inter2->edit();
        regra::poe(Inter2, "TRAVADIA", fim.date());
        Inter2->post();
    }
}
