/*
 * Builds and runs a page of three tabs for one attendance: the devices in use on the patient, the
 * haemodialysis sheet and the catalogue of devices with their change intervals. Each tab pairs a
 * grid and a memo over one dataset, and the rules sit in the dataset events: rights, authorship,
 * password, stamps and derived columns. The constructor only builds; abre() binds the attendance,
 * opens the datasets and fills the charge buttons, and fecha() drops pending edits. Choosing a
 * device in a control row looks up its interval in the catalogue and derives the next change date.
 * Saves report to the owner through m_lig.aposGravar, which the two change-date commands wrap for
 * one post to log the change, while charges run in their own unit on TransFatura.
 */
#include "inpatient_record/ControleDispositivos.h"
#include "nursing/RelatoriosEnfermagem.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"

#include <QtCore/QDir>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace controledispositivos {

// Adds an interval in whole hours, kept as text, to the start: 10/03 08:00 with "48" gives 12/03
// 08:00, and "0" gives the start itself. An empty text, an invalid start, or anything but one to
// three digits below 120 gives no date, which callers take as "leave the field alone".
std::optional<QDateTime> trocaPrevista(const QDateTime& inicio, const QString& intervalo)
{
    const QString t = intervalo.trimmed();
    if (t.isEmpty() || !inicio.isValid()) return std::nullopt;
    // Checked by hand because toInt would accept a sign: "-6" must not give a date before the
    // start. Text such as "12h" or "7 dias" ends here too.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // The length counts leading zeros, so "048" passes as 48 and "0024" is refused. It also keeps
    // toInt far from overflow.
    if (t.size() > 3) return std::nullopt;
    const int horas = t.toInt();
    // 119 is the highest interval that yields a date; "120" yields none.
    if (horas >= 120) return std::nullopt;
    return inicio.addSecs(static_cast<qint64>(horas) * 3600);
}

}  // namespace controledispositivos

namespace {

int ctrlDispUsuario() { return Sessao().UsuarioEmUso.toInt(); }

// The title goes through UTF-8 because the headings carry accents; field names are plain ASCII.
ui::GridColumn ctrlDispColuna(const char* campo, const char* titulo, int largura)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
}

// Returns the first column of the first row, or an invalid QVariant when no row matches, so
// callers test isValid() to tell "not found". It runs on TransFatura, not on m_lig.transacao;
// CtrlClick depends on this to have its lock and its duplicate check inside the charging unit.
QVariant ctrlDispValor(const QString& sql, const QVariantList& valores)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Values bind by position: the first one to :P0, the second to :P1. The SQL has to number its
    // parameters in the same order.
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// An unknown code gives an empty name, since the invalid value turns into an empty string.
QString ctrlDispNomeUsuario(const QVariant& codigo)
{
    return ctrlDispValor(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P0"), {codigo}).toString().trimmed();
}

// Writes a table's listed columns; the key drawn from the generator when stored.
void ctrlDispComandos(db::DataSet* ds, const QString& tabela, const QStringList& colunas, const char* gerador)
{
    // For the columns DATA and QTDE the pieces become ", DATA, QTDE", ", :DATA, :QTDE" and "DATA =
    // :DATA, QTDE = :QTDE". The first two follow INDICE in the insert, so they begin with a comma;
    // the update list stands alone and must not.
    QString lista, valores, atribuicoes;
    for (const QString& c : colunas) {
        lista += QStringLiteral(", ") + c;
        valores += QStringLiteral(", :") + c;
        atribuicoes += (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = :") + c;
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (INDICE%2) VALUES (:INDICE%3)").arg(tabela, lista, valores));
    // Only the listed columns are written. Columns that a select brings in by a join have to stay
    // out of the list, as they do not belong to the table.
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE INDICE = :OLD_INDICE").arg(tabela, atribuicoes));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE INDICE = :OLD_INDICE").arg(tabela));
    ds->keyFields = QStringLiteral("INDICE");
    // The key exists only from the post on, so whatever needs INDICE of a new row, such as
    // registraTroca, has to run after it.
    ds->generatorField = {QStringLiteral("INDICE"), QLatin1String(gerador), 1, db::DataSet::GeneratorField::Apply::OnPost};
}

// Adds a tab with a coloured title band and returns its page. The page's layout is a QVBoxLayout
// with the band on top; criaDispositivos casts it back to that type, so another layout here would
// break that cast.
QWidget* ctrlDispPagina(QTabWidget* paginas, const char* nome, const QString& titulo, const QString& faixa)
{
    auto* p = new QWidget(paginas);
    p->setObjectName(QLatin1String(nome));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    auto* f = new QLabel(faixa, p);
    f->setStyleSheet(QStringLiteral("background:#3d72ad;color:white;font-weight:bold;padding:3px"));
    l->addWidget(f);
    paginas->addTab(p, titulo);
    return p;
}

// Adds the lower half of a tab: the key hints, a heading and a memo on one text column. The memo
// reads the same dataset as the grid above it, so it shows and edits the grid's current row.
ui::DBRichEdit* ctrlDispMemo(QWidget* pagina, QSplitter* divisor, const char* nome, db::DataSet* ds, const char* campo)
{
    auto* caixa = new QWidget(divisor);
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    auto* dica = new QLabel(QStringLiteral("Ins: nova linha    Ctrl+Del: excluir a linha    Esc: desfazer a linha"), caixa);
    l->addWidget(dica);
    auto* f = new QLabel(QStringLiteral("Observações"), caixa);
    f->setStyleSheet(QStringLiteral("background:#3d72ad;color:white;font-weight:bold;padding:3px"));
    l->addWidget(f);
    auto* memo = new ui::DBRichEdit(caixa);
    memo->setObjectName(QLatin1String(nome));
    memo->setPlainField(true);
    memo->setDataSource(new db::DataSource(ds, memo));
    memo->setDataField(QLatin1String(campo));
    l->addWidget(memo);
    Q_UNUSED(pagina);
    return memo;
}

}  // namespace

// Sets the default hooks and builds the tabs without opening a dataset; nothing is listed until
// abre() runs. The hooks are plain callables, so the owner can replace how a print is shown or a
// device is picked.
TControleDispositivos::TControleDispositivos(Ligacoes ligacoes, QWidget* parent) : QWidget(parent), m_lig(std::move(ligacoes))
{
    setObjectName(QStringLiteral("CtrlDispositivo"));
    setProperty("semEvolucao", true);
    // The nurses' rights rule every row of the page.
    setProperty("programa", QStringLiteral("Evolucao de Enfermagem"));
    mostraImpressao = [](const QString& pdf) { AbreDocumento(pdf); };
    // The generic lookup on its "Dispositivos" list, made on first use.
    consultaDispositivo = [this] {
        if (!m_consulta) m_consulta = new TConsulta(this);
        // 0 stands for a cancelled lookup, and EscolheDispositivo ignores codes that are not
        // positive.
        if (m_consulta->ShowDispositivo() != QDialog::Accepted) return 0;
        return m_consulta->inteiro(QStringLiteral("Dispositivo"));
    };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    PaginasDispositivos = new QTabWidget(this);
    PaginasDispositivos->setObjectName(QStringLiteral("PageControlDispositivos"));
    PaginasDispositivos->setTabPosition(QTabWidget::East);
    lay->addWidget(PaginasDispositivos, 1);
    // The order of these calls is the order of the tabs.
    criaDispositivos();
    criaHemodialise();
    criaCatalogo();
}

TControleDispositivos::~TControleDispositivos() = default;

// Builds the tab of devices in use. The handlers on DISPOSITIVO and COD_ENF fill the joined
// columns while the user edits, and the refresh SQL reads them again for a single row.
void TControleDispositivos::criaDispositivos()
{
    Ctrl_Dispositivo = new db::DataSet(SGBD()->Fatura, m_lig.transacao, this);
    Ctrl_Dispositivo->setObjectName(QStringLiteral("Ctrl_Dispositivo"));
    // Outer joins: a row without a device or with an unknown nurse stays listed.
    const QString select = QStringLiteral(
        "SELECT C.INDICE, C.DATA, C.COD_ENF, C.USER1, C.USER2, C.DATASINC1, C.DATASINC2, C.CRM, C.CODIGOCPS, C.OBSERVENF, C.DISPOSITIVO, "
        "C.TROCADO, C.COD_TROCOU, C.FIMUSO, U.A_NOME, U.MATRICULA, D.TROCA, D.DISPOSITIVO AS DISPOSITIVO_DESCR "
        "FROM CTRL_DISPOSITIVOS C LEFT JOIN USUARIOS U ON (U.CODIGO = C.COD_ENF) LEFT JOIN DISPOSITIVOS D ON (D.INDICE = C.DISPOSITIVO)");
    // The filter's parameter is set by abre() on each opening, from the attendance then selected.
    Ctrl_Dispositivo->setSql(QStringList{select, QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY C.INDICE")});
    Ctrl_Dispositivo->setRefreshSql(select + QStringLiteral(" WHERE C.INDICE = :INDICE"));
    // A_NOME, MATRICULA, TROCA and DISPOSITIVO_DESCR are left out because the joins supply them.
    // CRM is the row's own column: the nurse's council number is stored as it was when the code
    // was entered.
    ctrlDispComandos(Ctrl_Dispositivo, QStringLiteral("CTRL_DISPOSITIVOS"),
                     {QStringLiteral("DATA"), QStringLiteral("COD_ENF"), QStringLiteral("USER1"), QStringLiteral("USER2"), QStringLiteral("DATASINC1"),
                      QStringLiteral("DATASINC2"), QStringLiteral("CRM"), QStringLiteral("CODIGOCPS"), QStringLiteral("OBSERVENF"),
                      QStringLiteral("DISPOSITIVO"), QStringLiteral("TROCADO"), QStringLiteral("COD_TROCOU"), QStringLiteral("FIMUSO")},
                     "GEN_CTRL_DISPOSITIVOS");
    Ctrl_Dispositivo->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    for (const char* c : {"TROCADO", "FIMUSO"}) Ctrl_Dispositivo->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");

    // The right is checked before the attendance, and db::abort stops the insert before a row
    // exists. Without an attendance the row would be stored under CODIGOCPS 0.
    Ctrl_Dispositivo->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (m_lig.atendimento().trimmed().isEmpty()) {
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("antes de incluir é necessário escolher um paciente"));
            db::abort();
        }
    };
    // DATA has to be filled before a device is chosen, because the device's handler counts the
    // change date from it. COD_ENF comes through its own change handler, which adds the name and
    // the council number.
    Ctrl_Dispositivo->onNewRecord = [this](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "CODIGOCPS", m_lig.atendimento().trimmed().toLongLong());
        regra::poe(&ds, "USER1", ctrlDispUsuario());
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "DATASINC1", agora);
        regra::poe(&ds, "COD_ENF", ctrlDispUsuario());
    };
    // The nurse's name and council number follow the code.
    Ctrl_Dispositivo->addField(QStringLiteral("COD_ENF"))->onChange = [](db::Field& f) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME, MATRICULA FROM USUARIOS WHERE CODIGO = :C"));
        // An empty code is searched as 0. When no user matches, name and council number are
        // cleared, so those of the former nurse do not stay beside a new code.
        q.setParam(QStringLiteral("C"), f.isNull() ? QVariant(0) : f.value());
        q.open();
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        regra::poe(ds, "A_NOME", q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("A_NOME"))->value());
        regra::poe(ds, "CRM", q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("MATRICULA"))->value());
    };
    db::Field* dispositivo = Ctrl_Dispositivo->addField(QStringLiteral("DISPOSITIVO"));
    dispositivo->onValidate = [](db::Field& f) {
        // An empty device is allowed, in line with the outer join that keeps such rows listed;
        // only a code missing from the catalogue is refused.
        if (f.isNull()) return;
        const QVariant nome = ctrlDispValor(QStringLiteral("SELECT DISPOSITIVO FROM DISPOSITIVOS WHERE INDICE = :P0"), {f.value()});
        if (!nome.isValid()) {
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Dispositivo não encontrado"));
            db::abort();
        }
    };
    dispositivo->onChange = [](db::Field& f) {
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        if (f.isNull()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DISPOSITIVO, TROCA FROM DISPOSITIVOS WHERE INDICE = :C"));
        q.setParam(QStringLiteral("C"), f.value());
        q.open();
        regra::poe(ds, "DISPOSITIVO_DESCR", regra::tx(&q, "DISPOSITIVO"));
        const QString troca = regra::tx(&q, "TROCA");
        // A device without an interval leaves TROCA and TROCADO as they stand.
        if (troca.trimmed().isEmpty()) return;
        // TROCA is put on the row for display only; it is not among the columns written to
        // CTRL_DISPOSITIVOS.
        regra::poe(ds, "TROCA", troca);
        // With DATA 10/03 08:00 and an interval of "24", TROCADO becomes 11/03 08:00. The date is
        // worked out when the device is set, so a later change of DATA alone does not move it.
        if (const auto prevista = controledispositivos::trocaPrevista(regra::data(ds, "DATA"), troca)) regra::poe(ds, "TROCADO", *prevista);
    };
    Ctrl_Dispositivo->beforeEdit = [this](db::DataSet& ds) {
        // The right to change is required even while a device change is being recorded; m_trocando
        // lifts only the check on the author.
        ExigeDireito(this, "ALTERAR");
        // Recording a change is every nurse's; any other change is the author's.
        if (m_trocando) return;
        // A row without USER1 gets no exemption here, unlike in exigeAutor, which lets such rows
        // through.
        if (regra::inteiro(&ds, "USER1") == ctrlDispUsuario()) return;
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Atenção! Esse Registro não foi feito por você, \rcodigo usuário: %1\rEsse Registro foi "
                                                                 "feito pelo usuário %2\rImpossivel Alterar (4)")
                                                      .arg(ctrlDispUsuario())
                                                      .arg(regra::tx(&ds, "USER1")));
        db::abort();
    };
    Ctrl_Dispositivo->beforeDelete = [this](db::DataSet& ds) {
        ExigeDireito(this, "EXCLUIR");
        exigeAutor(ds);
    };
    // Runs for new and changed rows alike, and a refused password aborts before a stamp is
    // written. onNewRecord has already set USER1, so the first save of a row begun here also
    // stamps USER2.
    Ctrl_Dispositivo->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (m_lig.solicitaSenha && !m_lig.solicitaSenha()) db::abort();
        if (regra::nulo(&ds, "USER1")) regra::poe(&ds, "USER1", ctrlDispUsuario());
        else regra::poe(&ds, "USER2", ctrlDispUsuario());
    };
    // m_lig.aposGravar is read at the moment of the save, not captured when the handler is made.
    // The two change-date commands rely on that when they swap it for the length of one post.
    Ctrl_Dispositivo->afterPost = [this](db::DataSet& ds) {
        if (m_lig.aposGravar) m_lig.aposGravar(ds);
    };
    // This copies the handler, so it has to come after the assignment above. Deletions then reach
    // the owner in the same way as saves.
    Ctrl_Dispositivo->afterDelete = Ctrl_Dispositivo->afterPost;

    QWidget* pagina = ctrlDispPagina(PaginasDispositivos, "TabSheet12", QStringLiteral("Controle"), QStringLiteral("Controle de Dispositivos"));
    auto* corpo = new QHBoxLayout;
    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    DbAltGrid7 = new ui::DBGrid(divisor);
    DbAltGrid7->setObjectName(QStringLiteral("DbAltGrid7"));
    DbAltGrid7->setDataSource(new db::DataSource(Ctrl_Dispositivo, DbAltGrid7));
    DbAltGrid7->setColumns({ctrlDispColuna("DATA", "Data Início", 150), ctrlDispColuna("DISPOSITIVO", "Cód.", 50),
                            ctrlDispColuna("DISPOSITIVO_DESCR", "Dispositivo", 220), ctrlDispColuna("TROCA", "Tempo Troca(hrs)", 125),
                            ctrlDispColuna("TROCADO", "Troca em:", 120), ctrlDispColuna("FIMUSO", "Fim do uso", 120),
                            ctrlDispColuna("COD_ENF", "Cod. Enf.", 75), ctrlDispColuna("A_NOME", "Nome Enfermeiro(a)", 200),
                            ctrlDispColuna("CRM", "COREN", 70)});
    DbAltGrid7->setOddRowColor(QColor(238, 244, 253));
    DbAltGrid7->setEditable(true);
    // The first four columns are derived from the device or the nurse. TROCADO is closed to typing
    // so that it moves only with the choice of a device or through the menu, whose commands log
    // the change.
    for (const char* c : {"DISPOSITIVO_DESCR", "TROCA", "A_NOME", "CRM", "TROCADO"}) DbAltGrid7->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor consulta;
    consulta.lookup = true;
    consulta.letters = false;
    DbAltGrid7->setFieldEditor(QStringLiteral("DISPOSITIVO"), consulta);
    // The lookup leads to EscolheDispositivo, which also posts the row, so picking a device saves
    // it at once.
    DbAltGrid7->onLookup = [this](db::Field*, int, const QString&) {
        if (!consultaDispositivo) return;
        EscolheDispositivo(consultaDispositivo());
    };
    DbAltGrid7->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(DbAltGrid7);
    menu->setObjectName(QStringLiteral("PopMenuCtrlDisp"));
    QAction* troca = menu->addAction(QStringLiteral("Data Troca Dispositivo"));
    QAction* limpa = menu->addAction(QStringLiteral("Limpar Data e Hora"));
    // The handlers pass database errors and aborts on as exceptions, and Qt does not support
    // exceptions leaving a slot; hence the wrapper on each connection.
    connect(troca, &QAction::triggered, this, ui::guarded([this] { DataTrocaDispositivo1Click(); }));
    connect(limpa, &QAction::triggered, this, ui::guarded([this] { LimparDataeHora1Click(); }));
    // For a scrolling view the requested point is relative to the viewport, so it is mapped from
    // there; mapping from the grid itself would shift the menu by its headers.
    connect(DbAltGrid7, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) { menu->popup(DbAltGrid7->viewport()->mapToGlobal(p)); });
    DBMemoControleDispositivo = ctrlDispMemo(pagina, divisor, "DBMemoControleDispositivo", Ctrl_Dispositivo, "OBSERVENF");
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    corpo->addWidget(divisor, 1);
    // The charge buttons and the print at the right.
    auto* lateral = new QScrollArea(pagina);
    lateral->setObjectName(QStringLiteral("ScrollBox7"));
    lateral->setFixedWidth(160);
    lateral->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lateral->setWidgetResizable(true);
    auto* botoes = new QWidget;
    botoes->setStyleSheet(QStringLiteral("background:#c00000"));
    auto* lb = new QVBoxLayout(botoes);
    // The five buttons start hidden and without a code. preencheBotoes shows as many as the
    // insurer has procedures and asks for at most the same five, so the two numbers must change
    // together.
    for (int i = 0; i < 5; ++i) {
        Ctrl[i] = new QPushButton(botoes);
        Ctrl[i]->setObjectName(QStringLiteral("Ctrl%1").arg(i + 1));
        Ctrl[i]->hide();
        QPushButton* b = Ctrl[i];
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { CtrlClick(b); }));
        lb->addWidget(b);
    }
    lb->addStretch(1);
    BtnControleDispositivos = new QPushButton(QStringLiteral("Ctrl. Dispositivos"), botoes);
    BtnControleDispositivos->setObjectName(QStringLiteral("BtnControleDispositivos"));
    BtnControleDispositivos->setToolTip(QStringLiteral("Controle de Dispositivos."));
    connect(BtnControleDispositivos, &QPushButton::clicked, this, ui::guarded([this] { BtnControleDispositivosClick(); }));
    lb->addWidget(BtnControleDispositivos);
    // Only "N", in either case and with spaces around it, hides the print button; an empty
    // parameter or another value leaves it visible.
    if (LeParametro(QStringLiteral("ExibeBotaoEvolCTRL")).trimmed().toUpper() == QLatin1String("N")) BtnControleDispositivos->hide();
    lateral->setWidget(botoes);
    corpo->addWidget(lateral);
    static_cast<QVBoxLayout*>(pagina->layout())->addLayout(corpo, 1);
}

// Builds the haemodialysis tab along the lines of the device tab, but listed by date and without
// an exemption from the author check.
void TControleDispositivos::criaHemodialise()
{
    Ctrl_Hemodialise = new db::DataSet(SGBD()->Fatura, m_lig.transacao, this);
    Ctrl_Hemodialise->setObjectName(QStringLiteral("Ctrl_Hemodialise"));
    const QString select = QStringLiteral(
        "SELECT H.INDICE, H.DATA, H.COD_ENF, H.CONSELHO, H.USER1, H.USER2, H.DATASINC1, H.DATASINC2, H.CODIGOCPS, H.OBS, H.ITEM, H.QTDE, "
        "U.A_NOME, U.MATRICULA FROM CTRL_HEMODIALISE H LEFT JOIN USUARIOS U ON (U.CODIGO = H.COD_ENF)");
    Ctrl_Hemodialise->setSql(QStringList{select, QStringLiteral("WHERE H.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY H.DATA")});
    Ctrl_Hemodialise->setRefreshSql(select + QStringLiteral(" WHERE H.INDICE = :INDICE"));
    // CONSELHO is stored with the row, while A_NOME is only joined for display.
    ctrlDispComandos(Ctrl_Hemodialise, QStringLiteral("CTRL_HEMODIALISE"),
                     {QStringLiteral("DATA"), QStringLiteral("COD_ENF"), QStringLiteral("CONSELHO"), QStringLiteral("USER1"), QStringLiteral("USER2"),
                      QStringLiteral("DATASINC1"), QStringLiteral("DATASINC2"), QStringLiteral("CODIGOCPS"), QStringLiteral("OBS"),
                      QStringLiteral("ITEM"), QStringLiteral("QTDE")},
                     "GEN_CTRL_HEMODIALISE");
    Ctrl_Hemodialise->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    Ctrl_Hemodialise->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (m_lig.atendimento().trimmed().isEmpty()) {
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("antes de incluir é necessário escolher um paciente"));
            db::abort();
        }
    };
    // USER1 is not set here, unlike in the device rows. beforePost therefore finds it empty on the
    // first save and writes the author then, and USER2 is filled from the second save on.
    Ctrl_Hemodialise->onNewRecord = [this](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "CODIGOCPS", m_lig.atendimento().trimmed().toLongLong());
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "DATASINC1", agora);
        regra::poe(&ds, "COD_ENF", ctrlDispUsuario());
    };
    // The council number is the nurse's, read with the code.
    Ctrl_Hemodialise->addField(QStringLiteral("COD_ENF"))->onChange = [](db::Field& f) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME, MATRICULA FROM USUARIOS WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), f.isNull() ? QVariant(0) : f.value());
        q.open();
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        // An unknown code clears both the name and the council number, so the row does not keep
        // the data of another nurse.
        regra::poe(ds, "A_NOME", q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("A_NOME"))->value());
        regra::poe(ds, "CONSELHO", q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("MATRICULA"))->value());
    };
    Ctrl_Hemodialise->beforeEdit = [this](db::DataSet& ds) {
        ExigeDireito(this, "ALTERAR");
        // The check comes before the row enters edit state, so a refused user has nothing to undo.
        exigeAutor(ds);
    };
    Ctrl_Hemodialise->beforeDelete = [this](db::DataSet& ds) {
        ExigeDireito(this, "EXCLUIR");
        exigeAutor(ds);
    };
    Ctrl_Hemodialise->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (m_lig.solicitaSenha && !m_lig.solicitaSenha()) db::abort();
        if (regra::nulo(&ds, "USER1")) regra::poe(&ds, "USER1", ctrlDispUsuario());
        else regra::poe(&ds, "USER2", ctrlDispUsuario());
    };
    Ctrl_Hemodialise->afterPost = [this](db::DataSet& ds) {
        if (m_lig.aposGravar) m_lig.aposGravar(ds);
    };
    Ctrl_Hemodialise->afterDelete = Ctrl_Hemodialise->afterPost;

    QWidget* pagina =
        ctrlDispPagina(PaginasDispositivos, "TabSheet14", QStringLiteral("Folha de Hemodiálise"), QStringLiteral("Folha de Hemodiálise"));
    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    DbAltGrid8 = new ui::DBGrid(divisor);
    DbAltGrid8->setObjectName(QStringLiteral("DbAltGrid8"));
    DbAltGrid8->setDataSource(new db::DataSource(Ctrl_Hemodialise, DbAltGrid8));
    DbAltGrid8->setColumns({ctrlDispColuna("DATA", "Data", 125), ctrlDispColuna("ITEM", "Item", 280), ctrlDispColuna("QTDE", "Qtde.", 80),
                            ctrlDispColuna("COD_ENF", "Cod. Enfª", 75), ctrlDispColuna("A_NOME", "Nome Enfermeiro(a)", 200),
                            ctrlDispColuna("CONSELHO", "COREN", 70)});
    DbAltGrid8->setOddRowColor(QColor(238, 244, 253));
    DbAltGrid8->setEditable(true);
    for (const char* c : {"A_NOME", "CONSELHO"}) DbAltGrid8->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor itens;
    itens.typed = true;
    // The chosen text itself is stored in ITEM. Rewording an entry here leaves saved rows with the
    // old wording.
    itens.pickList = QStringList{QStringLiteral("KIT PARA HEMOFILTRAÇÃO"),
                                 QStringLiteral("SOLUÇÃO DE LACTASOL"),
                                 QStringLiteral("FLUXO DE DIALISADO"),
                                 QStringLiteral("FLUXO DE SANGUE"),
                                 QStringLiteral("HEPARINIZAÇÃO"),
                                 QStringLiteral("ULTRAFILTRAÇÃO"),
                                 QStringLiteral("FLASH"),
                                 QStringLiteral("SOLUÇÃO DE REPOSIÇÃO"),
                                 QStringLiteral("SORO FISIOLÓGICO 0,9 % 1000ML"),
                                 QStringLiteral("SORO FISIOLÓGICO 0,9 % 500ML"),
                                 QStringLiteral("SOLUÇÃO DE HEPARINA")};
    DbAltGrid8->setFieldEditor(QStringLiteral("ITEM"), itens);
    ctrlDispMemo(pagina, divisor, "DBMemo5", Ctrl_Hemodialise, "OBS");
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    pagina->layout()->addWidget(divisor);
}

// Builds the catalogue tab, which does not depend on the attendance. Rights alone decide who
// changes a device: there is no author check and no password, as the entries are shared by all
// patients.
void TControleDispositivos::criaCatalogo()
{
    Dispositivos = new db::DataSet(SGBD()->Fatura, m_lig.transacao, this);
    Dispositivos->setObjectName(QStringLiteral("Dispositivos"));
    // Entries with an INDICE of zero or below are kept out of the list, though the device lookup
    // by code in the control rows would still find them.
    Dispositivos->setSql(QStringList{QStringLiteral("SELECT * FROM DISPOSITIVOS"), QStringLiteral("WHERE INDICE > 0"), QStringLiteral("ORDER BY INDICE")});
    ctrlDispComandos(Dispositivos, QStringLiteral("DISPOSITIVOS"),
                     {QStringLiteral("DISPOSITIVO"), QStringLiteral("TROCA"), QStringLiteral("RECOMENDACOES"), QStringLiteral("USER1"),
                      QStringLiteral("USER2"), QStringLiteral("DATASINC1"), QStringLiteral("DATASINC2")},
                     "GEN_DISPOSITIVOS");
    Dispositivos->setRefreshSql(QStringLiteral("SELECT * FROM DISPOSITIVOS WHERE INDICE = :INDICE"));
    Dispositivos->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Dispositivos->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Dispositivos->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    Dispositivos->onNewRecord = [](db::DataSet& ds) {
        regra::poe(&ds, "DATASINC1", QDateTime::currentDateTime());
        regra::poe(&ds, "USER1", ctrlDispUsuario());
    };
    Dispositivos->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        // A name of blanks counts as missing. The check sits in beforePost, so it holds for new
        // and changed entries.
        if (regra::tx(&ds, "DISPOSITIVO").trimmed().isEmpty()) {
            ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Informe o dispositivo."));
            db::abort();
        }
        if (regra::nulo(&ds, "USER1")) regra::poe(&ds, "USER1", ctrlDispUsuario());
        else regra::poe(&ds, "USER2", ctrlDispUsuario());
    };
    Dispositivos->afterPost = [this](db::DataSet& ds) {
        if (m_lig.aposGravar) m_lig.aposGravar(ds);
    };
    Dispositivos->afterDelete = Dispositivos->afterPost;
    QWidget* pagina = ctrlDispPagina(PaginasDispositivos, "TabSheet13", QStringLiteral("Dispositivos"), QStringLiteral("Dispositivos"));
    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    DbAltGrid9 = new ui::DBGrid(divisor);
    DbAltGrid9->setObjectName(QStringLiteral("DbAltGrid9"));
    DbAltGrid9->setDataSource(new db::DataSource(Dispositivos, DbAltGrid9));
    DbAltGrid9->setColumns({ctrlDispColuna("INDICE", "Cod.", 50), ctrlDispColuna("DISPOSITIVO", "Dispositivo", 320),
                            ctrlDispColuna("TROCA", "Prazo de Troca(Horas)", 140)});
    DbAltGrid9->setOddRowColor(QColor(238, 244, 253));
    DbAltGrid9->setEditable(true);
    DbAltGrid9->setFieldReadOnly(QStringLiteral("INDICE"), true);
    ui::GridEditor prazo;
    prazo.typed = true;
    // The hours are text that trocaPrevista reads later, so only plain digits below 120 lead to a
    // change date. A new interval does not touch the dates already stored in control rows; it
    // counts from the next time the device is set.
    prazo.pickList = QStringList{QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("48")};
    DbAltGrid9->setFieldEditor(QStringLiteral("TROCA"), prazo);
    ctrlDispMemo(pagina, divisor, "DBMemo4", Dispositivos, "RECOMENDACOES");
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);
    pagina->layout()->addWidget(divisor);
}

// Stops a change or deletion by anyone but the author in USER1. A row without an author is open to
// every user who has the right. The message gives both users by name, at the cost of two lookups
// made only on refusal.
void TControleDispositivos::exigeAutor(db::DataSet& ds)
{
    if (regra::nulo(&ds, "USER1") || regra::inteiro(&ds, "USER1") == ctrlDispUsuario()) return;
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Atenção! Esse Registro não foi feito por você %1\rEsse Registro foi feito pelo usuário "
                                                             "%2\rImpossivel Alterar (4)")
                                                  .arg(ctrlDispNomeUsuario(ctrlDispUsuario()), ctrlDispNomeUsuario(regra::campo(&ds, "USER1")->value())));
    db::abort();
}

// Shows the attendance now selected and has to be called again whenever it changes. An empty or
// non-numeric attendance becomes 0.
void TControleDispositivos::abre()
{
    const qint64 numero = m_lig.atendimento().trimmed().toLongLong();
    for (db::DataSet* ds : {Ctrl_Dispositivo, Ctrl_Hemodialise}) {
        // A pending row is dropped, not saved: it belongs to the attendance shown before, and
        // posting it here would ask for rights and a password in the middle of the switch.
        if (ds->state() == db::State::Insert || ds->state() == db::State::Edit) ds->cancel();
        ds->close();
        ds->setParam(QStringLiteral("CODIGOCPS"), numero);
        ds->open();
    }
    // The catalogue is reopened as well, so entries changed elsewhere can show up with the new
    // attendance.
    if (Dispositivos->state() == db::State::Insert || Dispositivos->state() == db::State::Edit) Dispositivos->cancel();
    Dispositivos->close();
    Dispositivos->open();
    preencheBotoes();
}

// Unsaved rows in the three datasets are discarded. Buttons keep their state, but CtrlClick
// refuses to charge while the control dataset is closed.
void TControleDispositivos::fecha()
{
    for (db::DataSet* ds : {Ctrl_Dispositivo, Ctrl_Hemodialise, Dispositivos}) {
        if (ds->state() == db::State::Insert || ds->state() == db::State::Edit) ds->cancel();
        ds->close();
    }
}

// Fills the charge buttons with the procedures of the attendance's insurer. An attendance that is
// not found gives an empty list, which hides all five.
void TControleDispositivos::preencheBotoes()
{
    const QVariant convenio =
        ctrlDispValor(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :P0"), {m_lig.atendimento().trimmed().toLongLong()});
    const QList<cobrancaproc::Botao> botoes =
        convenio.isValid() ? cobrancaproc::ProcedimentosDoConvenio(convenio.toInt(), 5) : QList<cobrancaproc::Botao>{};
    // With two procedures, buttons 0 and 1 are shown and 2 to 4 are hidden and emptied, so no code
    // of the previous insurer stays behind.
    for (int i = 0; i < 5; ++i) {
        const bool tem = i < botoes.size();
        Ctrl[i]->setVisible(tem);
        Ctrl[i]->setText(tem ? botoes.at(i).codigo : QString());
        Ctrl[i]->setToolTip(tem ? botoes.at(i).dica : QString());
        // CtrlClick takes the code from this property, not from the caption.
        Ctrl[i]->setProperty("codigo", tem ? botoes.at(i).codigo : QString());
    }
}

// Puts the chosen device on the current row and saves it. From browse state it starts a first row
// when the list is empty and otherwise edits the current one, so the checks on rights and author
// apply; a row already being edited is simply continued.
void TControleDispositivos::EscolheDispositivo(int codigo)
{
    if (codigo <= 0 || !Ctrl_Dispositivo->active()) return;
    if (Ctrl_Dispositivo->state() == db::State::Browse) {
        if (Ctrl_Dispositivo->isEmpty()) Ctrl_Dispositivo->append();
        else Ctrl_Dispositivo->edit();
    }
    // Setting the field runs its validation and its change handler, which fill the description,
    // the interval and the change date before the post.
    regra::poe(Ctrl_Dispositivo, "DISPOSITIVO", codigo);
    Ctrl_Dispositivo->post();
}

// Logs one change of TROCADO: the value now on the row, the one before it, who did it and when. It
// has to run after the post, when a new row has its INDICE.
void TControleDispositivos::registraTroca(const QVariant& anterior)
{
    // The change is kept with the row's save: one commit for both.
    db::Query q(SGBD()->Fatura, m_lig.transacao);
    q.setSql(QStringLiteral("INSERT INTO CTRL_DISPOSITIVOS_TROCAS (CONTROLE, TROCADO, ANTERIOR, COD_TROCOU, DATAUSER1) VALUES (:C, :T, :A, :U, :D)"));
    q.setParam(QStringLiteral("C"), regra::campo(Ctrl_Dispositivo, "INDICE")->value());
    q.setParam(QStringLiteral("T"), regra::campo(Ctrl_Dispositivo, "TROCADO")->value());
    q.setParam(QStringLiteral("A"), anterior);
    q.setParam(QStringLiteral("U"), ctrlDispUsuario());
    q.setParam(QStringLiteral("D"), QDateTime::currentDateTime());
    q.execSQL();
}

// Records that the device was changed now. Any user with the right to change may do it, and the
// log entry is written from within the save.
void TControleDispositivos::DataTrocaDispositivo1Click()
{
    if (!Ctrl_Dispositivo->active() || Ctrl_Dispositivo->isEmpty()) return;
    // Read before TROCADO is overwritten, as the row no longer offers the old value to the log
    // afterwards.
    const QVariant anterior = regra::campo(Ctrl_Dispositivo, "TROCADO")->value();
    if (Ctrl_Dispositivo->state() == db::State::Browse) {
        // The flag is up only during edit() and is lowered on failure too; left set, it would let
        // the next ordinary edit pass the author check.
        m_trocando = true;
        try {
            Ctrl_Dispositivo->edit();
        } catch (...) {
            m_trocando = false;
            throw;
        }
        m_trocando = false;
    }
    regra::poe(Ctrl_Dispositivo, "TROCADO", QDateTime::currentDateTime());
    regra::poe(Ctrl_Dispositivo, "COD_TROCOU", ctrlDispUsuario());
    // The owner's hook is wrapped for this one post. afterPost calls the wrapper, which logs first
    // and then calls the original, so a commit made by the owner's hook covers the log entry as
    // well.
    const auto aposGravar = m_lig.aposGravar;
    m_lig.aposGravar = [this, anterior, aposGravar](db::DataSet& ds) {
        registraTroca(anterior);
        if (aposGravar) aposGravar(ds);
    };
    try {
        Ctrl_Dispositivo->post();
    } catch (...) {
        // The hook is put back on failure too. Otherwise the next save would log a change that did
        // not happen, and each further failure would add another wrapper.
        m_lig.aposGravar = aposGravar;
        throw;
    }
    m_lig.aposGravar = aposGravar;
}

// Empties the change date and logs it in the same way, with a null new value beside the old one.
// m_trocando is not set here, so from browse state only the author gets past beforeEdit.
void TControleDispositivos::LimparDataeHora1Click()
{
    if (!Ctrl_Dispositivo->active() || Ctrl_Dispositivo->isEmpty()) return;
    const QVariant anterior = regra::campo(Ctrl_Dispositivo, "TROCADO")->value();
    if (Ctrl_Dispositivo->state() == db::State::Browse) Ctrl_Dispositivo->edit();
    regra::poe(Ctrl_Dispositivo, "TROCADO", QVariant());
    regra::poe(Ctrl_Dispositivo, "COD_TROCOU", ctrlDispUsuario());
    const auto aposGravar = m_lig.aposGravar;
    m_lig.aposGravar = [this, anterior, aposGravar](db::DataSet& ds) {
        registraTroca(anterior);
        if (aposGravar) aposGravar(ds);
    };
    try {
        Ctrl_Dispositivo->post();
    } catch (...) {
        m_lig.aposGravar = aposGravar;
        throw;
    }
    m_lig.aposGravar = aposGravar;
}

// Charges the button's procedure to the attendance, dated by the current control row. A button
// without a usable code does nothing, and m_cobrando turns away a press that arrives while a
// charge is still running.
void TControleDispositivos::CtrlClick(QPushButton* botao)
{
    const QString codigo = botao->property("codigo").toString().trimmed();
    if (codigo.isEmpty() || codigo.toLongLong() == 0 || m_cobrando) return;
    // DATA is required because it becomes the time of the charge and is part of the test for an
    // earlier one.
    if (!Ctrl_Dispositivo->active() || Ctrl_Dispositivo->isEmpty() || regra::nulo(Ctrl_Dispositivo, "DATA")) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Favor adicionar primeiro um controle!"));
        return;
    }
    ExigeDireito(this, "INCLUIR");
    const int cps = static_cast<int>(m_lig.atendimento().trimmed().toLongLong());
    // An insurer that is not charged by button ends the command without a message.
    if (!cobrancaproc::ConvenioCobraPorBotao(cps)) return;
    const cobrancaproc::Procedimento p = cobrancaproc::DoTag(codigo.toLongLong());
    const QDateTime quando = regra::data(Ctrl_Dispositivo, "DATA");
    // A user who is not found gives professional 0.
    const int profissional = ctrlDispValor(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :P0"), {ctrlDispUsuario()}).toInt();
    m_cobrando = true;
    try {
        // One charge of a procedure per device control: the control row is
        // locked in the charging unit, so a second press, here or at another
        // station, finds the charge made and charges nothing.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        ctrlDispValor(QStringLiteral("SELECT INDICE FROM CTRL_DISPOSITIVOS WHERE INDICE = :P0 WITH LOCK"),
                      {regra::campo(Ctrl_Dispositivo, "INDICE")->value()});
        // An earlier charge is recognised by attendance, procedure code and HORA equal to the
        // control's DATA. The count follows the lock, so a station that had to wait for the lock
        // counts only after the other one's unit has ended.
        const QVariant ja = ctrlDispValor(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :P0 AND CODIGOAMB = :P1 AND HORA = :P2"),
                                          {cps, p.codigoAmb, quando});
        if (ja.toInt() > 0) {
            // Nothing written: the store ends the unit and lets the lock go.
            unidade.store();
            // Cleared before the message, because a dialog runs its own event loop and the flag
            // should cover only the charging.
            m_cobrando = false;
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Procedimento já cobrado para este controle."));
            return;
        }
        // Written in the same unit as the lock and the count; the lock is held until the store
        // that also makes the charge final.
        cobrancaproc::Lanca(cps, p, quando, profissional);
        unidade.store();
    } catch (...) {
        // Without this reset one failed charge would leave the buttons dead for as long as the
        // page lives.
        m_cobrando = false;
        throw;
    }
    m_cobrando = false;
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
}

// Prints the controls of the attendance to a PDF and hands the file to mostraImpressao. The report
// object is made at the first print and used again for later ones.
void TControleDispositivos::BtnControleDispositivosClick()
{
    if (!DireitoNaJanela(this, "IMPRIMIR")) {
        ui::warning(QStringLiteral("Você não tem permissão para Imprimir!"));
        return;
    }
    const qint64 numero = m_lig.atendimento().trimmed().toLongLong();
    if (!m_relatorio) m_relatorio = new TRelControleDispositivo(this);
    const report::Document doc = m_relatorio->Documento(numero);
    // Without a path set by the owner, the file goes to the temporary folder under a name made
    // from the attendance: 1234 gives controle_dispositivos_1234.pdf, the same name at each print.
    const QString arquivo = arquivoImpressao.isEmpty() ? QDir::temp().filePath(QStringLiteral("controle_dispositivos_%1.pdf").arg(numero)) : arquivoImpressao;
    QString erro;
    if (!report::exportPdf(doc, arquivo, &erro)) {
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF:\r") + arquivo + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
        return;
    }
    // An emptied hook leaves the file written but not shown.
    if (mostraImpressao) mostraImpressao(arquivo);
}
