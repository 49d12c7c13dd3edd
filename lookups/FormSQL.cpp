/*
 * Keeps a table of user-defined SQL reports and runs them into a grid, a preview, a spreadsheet or
 * a chart. Relatorios lists the reports and its current row drives Relatorios1, the column layout;
 * both are edited in plain controls and saved with hand-written SQL, under one mode for each
 * level. Saving an existing row first compares it with the snapshot taken when it was shown. A run
 * goes through AtualizarClick, which opens Consulta on a separate read-only connection; preview
 * and chart start from it, while the spreadsheet takes the result already open.
 */
#include "lookups/FormSQL.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <functional>
#include <vector>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/PerfilMenu.h"
#include "lookups/ImprimeSQL.h"
#include "lookups/ParametrosSQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/ShownRow.h"
#include "platform/os/IniFile.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FormSQL.h"

namespace {

// The values are tab indexes of pclGuia, passed to setCurrentIndex and compared with currentIndex,
// so they must follow the order of its pages.
enum FormSqlPagina { kFormSqlRelatorios = 0, kFormSqlResultado = 1, kFormSqlSQL = 2, kFormSqlGrafico = 3 };

// A report name made safe as a file name: it is typed by users and must
// not lead the file out of the spreadsheet folder.
QString formSqlNomeArquivo(const QString& nome)
{
    // Characters are replaced one for one, not dropped: "Vendas 01/02" becomes "Vendas 01_02".
    // Accented letters count as letters and stay.
    QString n;
    for (const QChar c : nome)
        n += (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
                 ? c
                 : QLatin1Char('_');
    // Trimming comes after the replacement, so a name of blanks ends up empty and takes the
    // default, while "//" has already become "__" and is kept.
    n = n.trimmed();
    return n.isEmpty() ? QStringLiteral("Relatorio") : n;
}

QString formSqlAjuda()
{
    QStringList linhas{QStringLiteral("PARAMETROS QUE PODEM SER UTILIZADOS NO CONSTRUTOR DE RELATORIOS"),
                       QString(64, QLatin1Char('='))};
    const QStringList& nomes = relsql::nomesParametros();
    // Bounded by the list as well as by 22, so a shorter list of names is not read past its end.
    // The two notes go by position: reordering the names would attach them to the wrong
    // parameters.
    for (int i = 0; i < 22 && i < nomes.size(); ++i) {
        QString l = QLatin1Char(':') + nomes[i];
        if (i == 0) l += QStringLiteral(" <- Profissional Inicial");
        if (i == 1) l += QStringLiteral(" <- Profissional Final");
        linhas << l;
    }
    return linhas.join(QLatin1Char('\n'));
}

// A column of a row the form shows in a plain control: the value the save
// writes from the control, and how the control shows a stored value.
struct FormSqlColuna {
    // nome is the database column, matched against the names in a ShownRow; rotulo is what the
    // user reads when that column is reported as changed.
    QString nome, rotulo;
    // le must convert exactly as the save does, null included, because its result stands for what
    // the user is about to write.
    std::function<QVariant()> le;
    std::function<void(const QVariant&)> poe;
};

// Whether the control still holds what was shown: texts trimmed (empty is
// no value), numbers by value.
bool formSqlIgual(const QVariant& a, const QVariant& b)
{
    // Both sides go through text so that values of different types can meet: the integer 3 and the
    // text "3" match, as do a padded "S  " and "S", or a null and a blank.
    const auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    return texto(a) == texto(b);
}

// The stored values of the row's columns, read as the form shows the row.
db::ShownRow formSqlMostrada(db::Database* banco, db::Transaction* tr, const QString& tabela, const QString& chave, const QVariant& valor,
                             const std::vector<FormSqlColuna>& colunas)
{
    // The result stays empty when the key is null, as on an empty list, or when the row is no
    // longer found. formSqlConfere returns at once on an empty snapshot.
    db::ShownRow m;
    if (valor.isNull()) return m;
    QStringList nomes;
    for (const FormSqlColuna& c : colunas) nomes << c.nome;
    db::Query q(banco, tr);
    // Names of tables and columns cannot be bound as parameters, so they are spliced into the
    // text; the callers pass literals from this code. The key value is bound.
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :CHAVE").arg(nomes.join(QStringLiteral(", ")), tabela, chave));
    q.setParam(QStringLiteral("CHAVE"), valor);
    q.open();
    if (q.isEmpty()) return m;
    m.table = tabela;
    m.keyColumn = chave;
    m.key = valor;
    // Field i belongs to nomes[i] because the SELECT list was joined from that same list, in the
    // same order.
    for (int i = 0; i < nomes.size(); ++i) m.columns.append({nomes[i], q.field(i)->value()});
    return m;
}

// The name a control goes by on the form: its check box text or its label.
QString formSqlRotulo(QWidget* w, const char* coluna)
{
    // A check box carries its own text, while other controls are named by the label beside them.
    // The mnemonic mark and the closing colons are removed, so "&Titulo:" is reported as "Titulo";
    // a control without a text falls back to the column name.
    QString t = qobject_cast<QCheckBox*>(w) ? static_cast<QCheckBox*>(w)->text() : ui::labelOfControl(w);
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t.isEmpty() ? QLatin1String(coluna) : t;
}

// Describes the columns that gravaRelatorio writes, with the same conversions. A column added to
// the save or to mostraRelatorio belongs here too, or a change made to it by another station would
// go unnoticed. The functions hold raw pointers to the controls, so the list must not outlive the
// form; the callers build it for a single call.
std::vector<FormSqlColuna> formSqlColunasRelatorio(Ui::TFormSQL* ui)
{
    const auto nulo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // Maps a check box to a stored mark. sim and nao are kept as bare pointers, which works
    // because literals are passed. A null nao means that an unchecked box stores no value: ATIVO
    // is "S" or null, while ZEBRA is "1" or "0". When showing, a value other than sim unchecks the
    // box.
    const auto caixa = [](const char* coluna, QCheckBox* c, const char* sim, const char* nao) {
        return FormSqlColuna{QLatin1String(coluna), formSqlRotulo(c, coluna),
                             [c, sim, nao] { return c->isChecked() ? QVariant(QLatin1String(sim)) : (nao ? QVariant(QLatin1String(nao)) : QVariant()); },
                             [c, sim](const QVariant& v) { c->setChecked(v.toString().trimmed() == QLatin1String(sim)); }};
    };
    return {
        {QStringLiteral("RELATORIO"), formSqlRotulo(ui->w_Relatorio, "RELATORIO"), [ui] { return QVariant(ui->w_Relatorio->text().trimmed()); },
         [ui](const QVariant& v) { ui->w_Relatorio->setText(v.toString().trimmed()); }},
        {QStringLiteral("SCRIPT"), formSqlRotulo(ui->DBMemo1, "SCRIPT"), [ui] { return QVariant(ui->DBMemo1->toPlainText()); },
         [ui](const QVariant& v) { ui->DBMemo1->setPlainText(v.toString()); }},
        {QStringLiteral("COLUNAS"), formSqlRotulo(ui->edQtdeColuna, "COLUNAS"), [ui] { return QVariant(ui->edQtdeColuna->value()); },
         [ui](const QVariant& v) { ui->edQtdeColuna->setValue(v.toInt()); }},
        caixa("ORIENTACAO", ui->cbPaisagem, "1", "0"),
        caixa("ZEBRA", ui->cbZebra, "1", "0"),
        caixa("ORDEM", ui->cbOrder, "1", "0"),
        caixa("LINHA", ui->cbLinha, "1", "0"),
        {QStringLiteral("FONTEDETALHE"), formSqlRotulo(ui->w_FontDetalhe, "FONTEDETALHE"), [ui] { return QVariant(ui->w_FontDetalhe->currentText()); },
         [ui](const QVariant& v) {
             // The fallbacks here and for the font size, Courier New and 9, are those of
             // mostraRelatorio; keep both places alike, since either may fill the control.
             ui->w_FontDetalhe->setCurrentText(v.toString().trimmed().isEmpty() ? QStringLiteral("Courier New") : v.toString().trimmed());
         }},
        {QStringLiteral("FONTEDETALHETAM"), formSqlRotulo(ui->w_TamanhoFonte, "FONTEDETALHETAM"), [ui] { return QVariant(ui->w_TamanhoFonte->value()); },
         [ui](const QVariant& v) { ui->w_TamanhoFonte->setValue(v.toInt() > 0 ? v.toInt() : 9); }},
        caixa("ATIVO", ui->cbAtivo, "S", nullptr),
        {QStringLiteral("COMPONENTEFORM"), formSqlRotulo(ui->w_ComponenteForm, "COMPONENTEFORM"),
         [ui, nulo] { return nulo(ui->w_ComponenteForm->text().trimmed()); },
         [ui](const QVariant& v) { ui->w_ComponenteForm->setText(v.toString().trimmed()); }},
    };
}

// The counterpart for a layout row: it follows the columns and conversions of GravarCampoClick and
// has to be changed together with it and with mostraCampo.
std::vector<FormSqlColuna> formSqlColunasCampo(Ui::TFormSQL* ui)
{
    // Picked texts keep their first character: "1 - Primeiro Grupo" is "1", "SIM" and "Sim" are "S".
    const auto primeira = [](const QString& t) { return QVariant(t.trimmed().left(1).toUpper()); };
    // A null column shows as 0, since toInt gives 0 when there is no number.
    const auto numero = [](const char* coluna, QSpinBox* c) {
        return FormSqlColuna{QLatin1String(coluna), formSqlRotulo(c, coluna), [c] { return QVariant(c->value()); },
                             [c](const QVariant& v) { c->setValue(v.toInt()); }};
    };
    // Relies on the combo box having its negative choice at index 0 and its positive one at index
    // 1. Anything stored other than "S", null included, selects index 0.
    const auto simNao = [primeira](const char* coluna, QComboBox* c) {
        return FormSqlColuna{QLatin1String(coluna), formSqlRotulo(c, coluna), [c, primeira] { return primeira(c->currentText()); },
                             [c](const QVariant& v) { c->setCurrentIndex(v.toString().trimmed() == QLatin1String("S") ? 1 : 0); }};
    };
    return {
        numero("ORDEM", ui->w_Ordem),
        {QStringLiteral("CAMPO"), formSqlRotulo(ui->w_Campo, "CAMPO"), [ui] { return QVariant(ui->w_Campo->text().trimmed()); },
         [ui](const QVariant& v) { ui->w_Campo->setText(v.toString().trimmed()); }},
        {QStringLiteral("TITULO"), formSqlRotulo(ui->w_Titulo, "TITULO"), [ui] { return QVariant(ui->w_Titulo->text().trimmed()); },
         [ui](const QVariant& v) { ui->w_Titulo->setText(v.toString().trimmed()); }},
        numero("TAMANHO", ui->w_Tamanho),
        {QStringLiteral("ALINHAMENTO"), formSqlRotulo(ui->w_Alinhamento, "ALINHAMENTO"),
         [ui, primeira] { return primeira(ui->w_Alinhamento->currentText()); },
         [ui](const QVariant& v) {
             // A row without an alignment shows "E", the same default that a new row gets in
             // IncluirCampoClick.
             ui->w_Alinhamento->setCurrentText(v.toString().trimmed().isEmpty() ? QStringLiteral("E") : v.toString().trimmed());
         }},
        {QStringLiteral("MASCARA"), formSqlRotulo(ui->w_Mascara, "MASCARA"),
         [ui] {
             const QString m = ui->w_Mascara->currentText().trimmed();
             return m.isEmpty() ? QVariant() : QVariant(m);
         },
         [ui](const QVariant& v) { ui->w_Mascara->setCurrentText(v.toString().trimmed()); }},
        simNao("TOTALIZA", ui->w_Totaliza),
        {QStringLiteral("GRUPO"), formSqlRotulo(ui->w_Grupo, "GRUPO"), [ui, primeira] { return primeira(ui->w_Grupo->currentText()); },
         [ui](const QVariant& v) {
             // The stored digit doubles as the item index: "3" selects item 3. A blank or
             // unreadable text turns into 0, and a number outside 0 to 4, such as "7", also falls
             // back to item 0.
             const int g = v.toString().trimmed().toInt();
             ui->w_Grupo->setCurrentIndex(g >= 0 && g <= 4 ? g : 0);
         }},
        simNao("TOTALGRUPO", ui->w_TotalGrupo),
        numero("GRAFICO", ui->w_Grafico),
    };
}

// Before the save's UPDATE, in its transaction: the row still holds what
// the form showed, and stays so under lock until the save's commit. Else
// nothing is written: the row gone is told; changed columns are named, the
// controls the user left as shown take the stored values, what he typed
// stays, and a second save writes it knowingly.
void formSqlConfere(db::Database* banco, db::Transaction* tr, db::ShownRow& mostrada, const std::vector<FormSqlColuna>& colunas)
{
    // No snapshot means there is nothing to compare, so the save goes ahead.
    if (mostrada.empty()) return;
    const db::ShownRowCheck r = db::checkShownRow(banco, tr, mostrada);
    if (r.holds()) return;
    // The rollback comes before either error is thrown, so that the lock taken by the check is not
    // held while the user reads the message. The retaining form keeps the transaction usable for
    // the lists open on it.
    tr->rollbackRetaining();
    if (r.gone) throw db::Error(db::texts().recordNotFound);
    QStringList rotulos;
    for (const auto& [nome, valor] : r.changed)
        for (const FormSqlColuna& c : colunas) {
            // Columns are paired by name, since the changed list holds just some of them and its
            // positions do not match those of colunas.
            if (c.nome != nome) continue;
            rotulos << c.rotulo;
            QVariant mostrado;
            for (const auto& m : mostrada.columns)
                if (m.first == nome) mostrado = m.second;
            // Say COLUNAS was shown as 2 and another station stored 3. If the control still holds
            // 2, it takes 3; if the user typed 5, the 5 stays and a second save would write it
            // over the 3.
            if (formSqlIgual(c.le(), mostrado)) c.poe(valor);
        }
    // The snapshot moves on to the stored values, which is why it comes in by reference. The next
    // save then compares with these and passes, unless the row has changed once more in between.
    mostrada.columns = r.stored;
    throw db::StaleRowError(nullptr, rotulos);
}

}  // namespace

// Uses the billing database of the session, so SGBD() must already exist; the other constructor
// takes a connection from the caller.
TFormSQL::TFormSQL(QWidget* parent) : TFormSQL(SGBD()->Fatura, SGBD()->TransFatura, parent) {}

TFormSQL::TFormSQL(db::Database* banco, db::Transaction* tr, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFormSQL>()), m_banco(banco), m_tr(tr)
{
    ui->setupUi(this);
    inicia();
}

TFormSQL::~TFormSQL()
{
    // The datasets go with the window's children: nothing may repaint a half-destroyed window.
    disconnect(xRelatorio, nullptr, this, nullptr);
    disconnect(xRelatorio1, nullptr, this, nullptr);
    // The reports attachment goes before the datasets on it.
    Consulta->close();
}

QChart* TFormSQL::grafico() const { return ui->Grafico->chart(); }

void TFormSQL::inicia()
{
    pastaPlanilha = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The user's script runs on an attachment of its own whose user and
    // role may only read: the server refuses a write, a generator or a
    // writing procedure however the script hides it, and a read-only
    // transaction keeps it from changing anything else.
    m_bancoLeitura = relsql::conexaoLeitura(*m_banco);
    // This transaction comes from m_bancoLeitura and depends on it. The read-only mode is set
    // before anything starts it, because the access mode of a database transaction is fixed at its
    // start.
    m_leitura = m_bancoLeitura->defaultTransaction();
    m_leitura->setReadOnly(true);

    Relatorios = new db::Query(m_banco, m_tr, this);
    Relatorios->setSql(QStringList{QStringLiteral("select * from RELATORIOS"), QStringLiteral("ORDER BY RELATORIO "),
                                   QStringLiteral("ASC")});
    Relatorios1 = new db::Query(m_banco, m_tr, this);
    Relatorios1->setSql(QStringList{QStringLiteral("select * from RELATORIOS1"), QStringLiteral("WHERE INDICE = :INDICE"),
                                    QStringLiteral("ORDER BY ORDEM"), QStringLiteral("ASC")});
    // The one dataset on the read connection. The two others use m_banco and m_tr, since they
    // share the transaction in which the form saves.
    Consulta = new db::Query(m_bancoLeitura.get(), m_leitura, this);
    xRelatorio = new db::DataSource(Relatorios, this);
    xRelatorio1 = new db::DataSource(Relatorios1, this);
    xConsulta = new db::DataSource(Consulta, this);
    // Nothing in this form sets :INDICE; it comes from the current row of Relatorios through this
    // link, so moving in the report list reloads the layout rows.
    Relatorios1->setMasterSource(xRelatorio);

    ui->DBGrid4->setDataSource(xRelatorio);
    // The field names here also serve DBGrid4TitleClick, which sorts by the name of the clicked
    // column, so each must be a real column of RELATORIOS.
    ui->DBGrid4->setColumns({{QStringLiteral("INDICE"), QStringLiteral("INDICE")},
                             {QStringLiteral("RELATORIO"), QStringLiteral("Descrição do Relatório"), 250},
                             {QStringLiteral("ATIVO"), QStringLiteral("ATIVO")},
                             {QStringLiteral("CAPTIONFORM"), QStringLiteral("CAPTIONFORM")},
                             {QStringLiteral("COMPONENTEFORM"), QStringLiteral("COMPONENTEFORM")},
                             {QStringLiteral("LEFTFORM"), QStringLiteral("LEFTFORM")},
                             {QStringLiteral("TOPFORM"), QStringLiteral("TOPFORM")}});
    ui->DbGrid1->setDataSource(xRelatorio1);
    ui->DbGrid1->setColumns({{QStringLiteral("ORDEM"), QStringLiteral("Ordem")},
                             {QStringLiteral("CAMPO"), QStringLiteral("Nome do Campo")},
                             {QStringLiteral("TITULO"), QStringLiteral("Titulo do Campo")},
                             {QStringLiteral("TAMANHO"), QStringLiteral("Tamanho")},
                             {QStringLiteral("ALINHAMENTO"), QStringLiteral("Alinha")},
                             {QStringLiteral("MASCARA"), QStringLiteral("Mascara")},
                             {QStringLiteral("TOTALIZA"), QStringLiteral("Totaliza")},
                             {QStringLiteral("GRUPO"), QStringLiteral("Grupo")},
                             {QStringLiteral("TOTALGRUPO"), QStringLiteral("Total Grupo")},
                             {QStringLiteral("GRAFICO"), QStringLiteral("Tp Grafico")}});
    ui->DBGrid5->setDataSource(xConsulta);
    ui->w_FontDetalhe->addItems({QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Courier New"),
                                 QStringLiteral("System"), QStringLiteral("Times New Roman")});
    ui->Memo2->setPlainText(formSqlAjuda());
    ui->Grafico->setRenderHint(QPainter::Antialiasing);
    ui->pclGuia->setCurrentIndex(kFormSqlRelatorios);

    m_rel = new TRelSQL(this);

    // Both views redraw when their dataset moves, but the two methods return early while their
    // level is being added or edited, so a moving cursor does not wipe typed values.
    connect(xRelatorio, &db::DataSource::recordChanged, this, [this] { mostraRelatorio(); });
    connect(xRelatorio1, &db::DataSource::recordChanged, this, [this] { mostraCampo(); });
    // The clicks run through a guard because the handlers use exceptions to stop, such as
    // db::Abort after a warning or StaleRowError from a save, and Qt does not support exceptions
    // leaving a slot.
    connect(ui->IncluirCampo, &QPushButton::clicked, this, ui::guarded([this] { IncluirCampoClick(); }));
    connect(ui->AlterarCampo, &QPushButton::clicked, this, ui::guarded([this] { AlterarCampoClick(); }));
    connect(ui->GravarCampo, &QPushButton::clicked, this, ui::guarded([this] { GravarCampoClick(); }));
    connect(ui->CancelarCampo, &QPushButton::clicked, this, ui::guarded([this] { CancelarCampoClick(); }));
    connect(ui->ExcluirCampo, &QPushButton::clicked, this, ui::guarded([this] { ExcluirCampoClick(); }));
    connect(ui->Atualizar, &QPushButton::clicked, this, ui::guarded([this] { AtualizarClick(); }));
    connect(ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(ui->Excel, &QPushButton::clicked, this, ui::guarded([this] { ExcelClick(); }));
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] { AlterarClick(); }));
    connect(ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
    connect(ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(ui->pclGuia, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([&] { pclGuiaChange(p); }); });

    connect(ui->DBGrid4->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([&] { DBGrid4TitleClick(c); }); });

    // Rights are read first, since habilita and habilitaCampo turn them into button states. The
    // lists open next, and the explicit redraws then fill or blank the controls, even when a table
    // has no row at all.
    leDireitos();
    Relatorios->open();
    Relatorios1->open();
    mostraRelatorio();
    habilita();
    mostraCampo();
}

void TFormSQL::leDireitos()
{
    // The logged-in user's rights to this program; the administrator (code 1)
    // has them all. Without a session (a window on a database of its own) nothing is held back.
    TDados* d = Dados();
    if (!d || !DadosUsuarios()->Vendedor || !DadosUsuarios()->Vendedor->active() || DadosUsuarios()->Vendedor->isEmpty()) return;
    // Returning before the three assignments leaves the flags at their initial values.
    if (DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("CODIGO"))->asInteger() == 1) return;
    const QString programa = QString::fromUtf8(PerfilMenuProgramaRelatorios);
    // The right is granted on an exact "S" after trimming. A dataset that is missing or closed, a
    // program without a row and a null column all give a different result and therefore refuse.
    const auto direito = [&](const char* coluna) {
        return DadosUsuarios()->Acesso && DadosUsuarios()->Acesso->active()
               && DadosUsuarios()->Acesso->lookup(QStringLiteral("PROGRAMA"), {programa}, QLatin1String(coluna)).toString().trimmed()
                      == QLatin1String("S");
    };
    m_podeIncluir = direito("INCLUIR");
    m_podeAlterar = direito("ALTERAR");
    m_podeExcluir = direito("EXCLUIR");
}

void TFormSQL::DBGrid4TitleClick(int coluna)
{
    // The column's field comes from the grid's own columns, never from typing.
    const QList<ui::GridColumn>& colunas = ui->DBGrid4->dataModel()->effectiveColumns();
    // The click brings a section number of the header; one that has no matching grid column is
    // ignored, since it would read past the list.
    if (coluna < 0 || coluna >= colunas.size()) return;
    Relatorios->close();
    Relatorios->setSqlLine(1, QStringLiteral("ORDER BY Relatorios.") + colunas[coluna].fieldName);
    // The direction flips on each click, whichever column is clicked. The list starts as ASC, so a
    // first click on ATIVO sorts it descending and a following click on INDICE sorts that
    // ascending.
    Relatorios->setSqlLine(2, Relatorios->sql().value(2).trimmed() == QLatin1String("ASC") ? QStringLiteral("DESC")
                                                                                              : QStringLiteral("ASC"));
    Relatorios->open();
}

// Reads the report from the database by its key instead of copying the fields of the list's row.
// With no current row it returns a default Relatorio, so callers get empty texts rather than an
// error.
relsql::Relatorio TFormSQL::relatorioAtual()
{
    relsql::Relatorio r;
    if (!Relatorios->active() || Relatorios->isEmpty()) return r;
    relsql::leRelatorio(*m_banco, *m_tr, Relatorios->fieldByName(QStringLiteral("INDICE"))->asInteger(), r);
    return r;
}

void TFormSQL::mostraRelatorio()
{
    // During an insert or edit the controls hold unsaved input, and reopening or moving the list
    // still signals a changed record; this return keeps the input.
    if (m_modo != Modo::Navegando) return;
    const relsql::Relatorio r = relatorioAtual();
    ui->w_Relatorio->setText(r.nome);
    ui->DBMemo1->setPlainText(r.script);
    ui->edQtdeColuna->setValue(r.colunas);
    ui->cbPaisagem->setChecked(r.paisagem);
    ui->cbZebra->setChecked(r.zebra);
    ui->cbOrder->setChecked(r.ordem);
    ui->cbLinha->setChecked(r.linha);
    ui->w_FontDetalhe->setCurrentText(r.fonte.isEmpty() ? QStringLiteral("Courier New") : r.fonte);
    ui->w_TamanhoFonte->setValue(r.fonteTamanho > 0 ? r.fonteTamanho : 9);
    ui->cbAtivo->setChecked(Relatorios->active() && !Relatorios->isEmpty()
                            && Relatorios->fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() == QLatin1String("S"));
    ui->w_ComponenteForm->setText(r.componenteForm);
    // The snapshot is taken anew each time a row is shown, with the key as null when the list is
    // empty. gravaRelatorio hands it to formSqlConfere to detect a change made since.
    m_mostradoRelatorio = formSqlMostrada(m_banco, m_tr, QStringLiteral("RELATORIOS"), QStringLiteral("INDICE"),
                                          Relatorios->active() && !Relatorios->isEmpty() ? Relatorios->fieldByName(QStringLiteral("INDICE"))->value()
                                                                                          : QVariant(),
                                          formSqlColunasRelatorio(ui.get()));
}

void TFormSQL::habilita()
{
    const bool navega = m_modo == Modo::Navegando;
    const bool temLinha = Relatorios->active() && !Relatorios->isEmpty();
    ui->Incluir->setEnabled(navega && m_podeIncluir);
    // Changing and deleting need a current row besides the right; adding works on an empty list
    // too.
    ui->Alterar->setEnabled(navega && temLinha && m_podeAlterar);
    ui->Excluir->setEnabled(navega && temLinha && m_podeExcluir);
    ui->Confirmar->setEnabled(!navega);
    ui->NaoConfirmar->setEnabled(!navega);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->w_Relatorio, ui->edQtdeColuna, ui->cbPaisagem, ui->cbZebra,
                                                     ui->cbOrder, ui->cbLinha, ui->w_FontDetalhe, ui->w_TamanhoFonte,
                                                     ui->cbAtivo, ui->w_ComponenteForm})
        w->setEnabled(!navega);
    // The script is made read-only rather than disabled, so it can still be scrolled, selected and
    // copied while browsing.
    ui->DBMemo1->setReadOnly(navega);
    // The list is locked during an edit because gravaRelatorio takes the key from its current row:
    // moving away would send the typed values to another report.
    ui->DBGrid4->setEnabled(navega);
    ui->Estado->setText(m_modo == Modo::Incluindo ? QStringLiteral("Incluindo...")
                        : m_modo == Modo::Editando ? QStringLiteral("Editando...")
                                                   : QStringLiteral("Navegando..."));
    // The layout buttons depend on m_modo too, so they are refreshed with each change of the
    // report's mode.
    habilitaCampo();
}

void TFormSQL::IncluirClick()
{
    if (!m_podeIncluir) return;
    // From here on mostraRelatorio leaves the controls alone, so the blank values set below
    // survive a signal from the list. The font and its size are not reset: a new report starts
    // with those of the report last shown.
    m_modo = Modo::Incluindo;
    ui->w_Relatorio->clear();
    ui->DBMemo1->clear();
    ui->edQtdeColuna->setValue(1);
    ui->cbPaisagem->setChecked(false);
    ui->cbZebra->setChecked(false);
    ui->cbOrder->setChecked(false);
    ui->cbLinha->setChecked(false);
    ui->cbAtivo->setChecked(true);
    ui->w_ComponenteForm->clear();
    habilita();
    ui->w_Relatorio->setFocus();
}

void TFormSQL::AlterarClick()
{
    // The controls already hold the current row and its snapshot from mostraRelatorio, so entering
    // the edit changes just the mode. The time span that formSqlConfere covers therefore starts
    // when the row was shown, not at this click.
    if (!m_podeAlterar || !Relatorios->active() || Relatorios->isEmpty()) return;
    m_modo = Modo::Editando;
    habilita();
    ui->w_Relatorio->setFocus();
}

void TFormSQL::NaoConfirmarClick()
{
    // The mode has to change first, because mostraRelatorio does nothing outside browsing. It then
    // puts the stored values back over the typed ones and takes a new snapshot.
    m_modo = Modo::Navegando;
    mostraRelatorio();
    habilita();
}

void TFormSQL::gravaRelatorio()
{
    const QString nome = ui->w_Relatorio->text().trimmed();
    // Checked before a key is drawn, so a refused save uses up no generator value. The exception
    // leaves ConfirmarClick before its mode change, and the form stays in edit with the input
    // intact.
    if (nome.isEmpty()) {
        ui::warning(QStringLiteral("Campo 'Descrição do Relatório' deve ser informado"));
        throw db::Abort();
    }
    int indice = 0;
    db::Query q(m_banco, m_tr);
    if (m_modo == Modo::Incluindo) {
        // Drawn, not forecast: another station may draw the next value first.
        indice = static_cast<int>(m_banco->nextValue(QStringLiteral("GEN_RELATORIO")));
        q.setSql(QStringLiteral(
            "INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO, ZEBRA, ORDEM, LINHA, FONTEDETALHE, "
            "FONTEDETALHETAM, ATIVO, COMPONENTEFORM) VALUES (:INDICE, :RELATORIO, :SCRIPT, :COLUNAS, :ORIENTACAO, :ZEBRA, "
            ":ORDEM, :LINHA, :FONTEDETALHE, :FONTEDETALHETAM, :ATIVO, :COMPONENTEFORM)"));
    } else {
        // Still the row that was shown, as the list is disabled while editing.
        indice = Relatorios->fieldByName(QStringLiteral("INDICE"))->asInteger();
        q.setSql(QStringLiteral(
            "UPDATE RELATORIOS SET RELATORIO = :RELATORIO, SCRIPT = :SCRIPT, COLUNAS = :COLUNAS, ORIENTACAO = :ORIENTACAO, "
            "ZEBRA = :ZEBRA, ORDEM = :ORDEM, LINHA = :LINHA, FONTEDETALHE = :FONTEDETALHE, "
            "FONTEDETALHETAM = :FONTEDETALHETAM, ATIVO = :ATIVO, COMPONENTEFORM = :COMPONENTEFORM WHERE INDICE = :INDICE"));
    }
    const auto marca = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    q.setParam(QStringLiteral("INDICE"), indice);
    q.setParam(QStringLiteral("RELATORIO"), nome);
    q.setParam(QStringLiteral("SCRIPT"), ui->DBMemo1->toPlainText());
    q.setParam(QStringLiteral("COLUNAS"), ui->edQtdeColuna->value());
    q.setParam(QStringLiteral("ORIENTACAO"), marca(ui->cbPaisagem));
    q.setParam(QStringLiteral("ZEBRA"), marca(ui->cbZebra));
    q.setParam(QStringLiteral("ORDEM"), marca(ui->cbOrder));
    q.setParam(QStringLiteral("LINHA"), marca(ui->cbLinha));
    q.setParam(QStringLiteral("FONTEDETALHE"), ui->w_FontDetalhe->currentText());
    q.setParam(QStringLiteral("FONTEDETALHETAM"), ui->w_TamanhoFonte->value());
    // An inactive report is stored as null and not as "N", as in formSqlColunasRelatorio.
    q.setParam(QStringLiteral("ATIVO"), ui->cbAtivo->isChecked() ? QVariant(QStringLiteral("S")) : QVariant());
    const QString componente = ui->w_ComponenteForm->text().trimmed();
    q.setParam(QStringLiteral("COMPONENTEFORM"), componente.isEmpty() ? QVariant() : QVariant(componente));
    // Runs last before the UPDATE and in the same transaction, so no other station can change the
    // row between the check and the write. An insert has no earlier row to compare. When this
    // throws, nothing was written and the form stays in edit.
    if (m_modo == Modo::Editando) formSqlConfere(m_banco, m_tr, m_mostradoRelatorio, formSqlColunasRelatorio(ui.get()));
    q.execSQL();
    m_tr->commitRetaining();
    // The list still holds the values from before the save, and reopening puts it on its first
    // row, so the saved report is looked up again by its key. The mode is not yet back to
    // browsing, so the controls are not redrawn meanwhile; ConfirmarClick does that afterwards.
    Relatorios->close();
    Relatorios->open();
    Relatorios->locate(QStringLiteral("INDICE"), {indice});
}

void TFormSQL::ConfirmarClick()
{
    gravaRelatorio();
    // Reached only when the save went through, since a failure leaves by exception. Setting the
    // mode before the redraw is what lets mostraRelatorio work.
    m_modo = Modo::Navegando;
    mostraRelatorio();
    habilita();
}

void TFormSQL::ExcluirClick()
{
    if (!m_podeExcluir || !Relatorios->active() || Relatorios->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    db::Query q(m_banco, m_tr);
    q.setSql(QStringLiteral("DELETE FROM RELATORIOS WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), Relatorios->fieldByName(QStringLiteral("INDICE"))->asInteger());
    q.execSQL();
    m_tr->commitRetaining();
    // Reopening leaves the list on its first row, if there is one. The redraw is called explicitly
    // so that deleting the last report blanks the controls, and habilita then turns off the
    // buttons that need a row.
    Relatorios->close();
    Relatorios->open();
    mostraRelatorio();
    habilita();
}

// Runs the selected report and returns true just when Consulta is open on its result. On false the
// user has been told why or has cancelled the filter, and callers stop without a message of their
// own. Other database errors leave as exceptions.
bool TFormSQL::AtualizarClick()
{
    // The script is read from the database, so text typed into DBMemo1 and not yet saved is not
    // what runs.
    const relsql::Relatorio r = relatorioAtual();
    // The two checks on the text come before Consulta is closed, so a script refused here leaves
    // the previous result in the grid.
    if (relsql::chamaGerador(r.script)) {
        ui::warning(relsql::recusaGerador());
        return false;
    }
    if (relsql::montaComando(r.script)) {
        ui::warning(relsql::recusaMontagem());
        return false;
    }
    Consulta->close();
    // Ends the transaction of the previous run, so that the new result is read in a fresh one
    // instead of the old one's view of the data.
    if (m_leitura->inTransaction()) m_leitura->commit();
    Consulta->clearParams();
    Consulta->setSql(r.script);
    // A run started from the chart page stays there, because pclGuiaChange draws the chart once
    // this returns. Moving to the result page calls pclGuiaChange again, but that returns at once
    // for a page other than the chart, so there is no second run.
    if (ui->pclGuia->currentIndex() != kFormSqlGrafico) ui->pclGuia->setCurrentIndex(kFormSqlResultado);
    ui->MemoSQL->setPlainText(r.script);
    // Without this, a script that has no parameters would carry the list of the previous report.
    m_rel->ListaParametro.clear();
    if (!relsql::parametrosDoScript(r.script).isEmpty()) {
        // The dialog is created on first need and reused, so prepara has to run for each script
        // before it is shown. Cancelling leaves Consulta closed, with the new script already set.
        if (!m_filtro) m_filtro = new TFiltroDinamico(m_banco, m_tr, this);
        m_filtro->setWindowTitle(r.nome);
        m_filtro->prepara(r.script);
        if (m_filtro->exec() != QDialog::Accepted) return false;
        m_filtro->preenche(*Consulta);
        m_rel->ListaParametro = m_filtro->ListaParametro;
    }
    // Connecting has a step of its own so that a failed read connection gets its own message and
    // is not mistaken below for an error in the script.
    try {
        m_bancoLeitura->ensureConnected();
    } catch (const db::Error& e) {
        ui::error(relsql::falhaConexaoLeitura(*m_bancoLeitura, e));
        return false;
    }
    try {
        // Decided on the statement as the server reads it, not on the text:
        // only a plain query runs.
        if (!relsql::consultaSimples(*m_bancoLeitura, *m_leitura, Consulta->sql().join(QLatin1Char('\n')))) {
            // The statement was examined within m_leitura, so that transaction is ended before the
            // refusal is shown.
            if (m_leitura->inTransaction()) m_leitura->rollback();
            ui::warning(relsql::recusaTipo());
            return false;
        }
        Consulta->open();
    } catch (const db::Error& e) {
        // Only a refusal by the server is turned into the warning about writing. Anything else,
        // such as a misspelt column, goes on to the guard with its own text.
        if (!relsql::recusadoPeloServidor(e)) throw;
        if (m_leitura->inTransaction()) m_leitura->rollback();
        ui::warning(relsql::recusaEscrita());
        return false;
    }
    return true;
}

void TFormSQL::BitBtn1Click()
{
    // The builder's catalogue queries are not kept by this window: nothing to close.
}

void TFormSQL::BitBtn3Click()
{
    // The row is remembered and restored around the run, so the heading and layout read below
    // belong to the report whose script was executed.
    const db::Bookmark marca = Relatorios->bookmark();
    if (!AtualizarClick()) return;
    Relatorios->gotoBookmark(marca);
    const relsql::Relatorio r = relatorioAtual();
    // The user's name needs a session with an active Vendedor; otherwise usuario keeps the value
    // it had.
    if (Dados() && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active())
        m_rel->usuario = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString();
    // The company is chosen by the "empresa" entry in the "main" section of the user's settings;
    // without a settings file an empty text is passed on.
    m_rel->empresa = relsql::leEmpresa(
        *m_banco, *m_tr,
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString());
    // Consulta must be open here, which the successful run above ensures. The layout rows are
    // fetched by r.indice, so both come from the same report.
    report::Report& rel = m_rel->prepara(*Consulta, r, relsql::leLayout(*m_banco, *m_tr, r.indice));
    UltimaImpressao = rel.layout();
    report::preview(UltimaImpressao, this);
}

void TFormSQL::ExcelClick()
{
    // Exports the result of the last run without running again, so no parameters are asked for.
    // Before a first run, or after a cancelled one, there is no open result and the click does
    // nothing.
    if (!Consulta->active()) return;
    const relsql::Relatorio r = relatorioAtual();
    QDir().mkpath(pastaPlanilha);
    // A report named "Vendas 01/02" is written as "Vendas 01_02.xlsx"; the folder was created just
    // before if it did not exist.
    const QString caminho = QDir(pastaPlanilha).filePath(formSqlNomeArquivo(r.nome) + QStringLiteral(".xlsx"));
    QString erro;
    if (!relsql::exportaXlsx(*Consulta, caminho, &erro)) {
        ui::error(erro);
        return;
    }
    // Set only after a successful export, so it does not point to a file that failed to be
    // written.
    ultimaPlanilha = caminho;
    ui::information(QStringLiteral("Planilha gravada em ") + QDir::toNativeSeparators(caminho));
}

void TFormSQL::pclGuiaChange(int pagina)
{
    // The signal comes for every change of page, including those made by AtualizarClick and
    // ImprimeRelatorio; just the chart page triggers a run.
    if (pagina != kFormSqlGrafico) return;
    // After a refusal or a cancelled filter the chart is left as it was, since montaGrafico needs
    // an open result.
    if (!AtualizarClick()) return;
    const relsql::Relatorio r = relatorioAtual();
    relsql::montaGrafico(*ui->Grafico->chart(), *Consulta, relsql::leLayout(*m_banco, *m_tr, r.indice), r.nome);
}

void TFormSQL::ImprimeRelatorio(const QString& relatorio)
{
    // Leaving the chart page first matters: AtualizarClick stays on that page when it is current,
    // whereas from the list it moves on to the result.
    ui->pclGuia->setCurrentIndex(kFormSqlRelatorios);
    Relatorios->locate(QStringLiteral("RELATORIO"), {relatorio});
    BitBtn3Click();
}

// ------------------------------------------------------------ column layout rows

void TFormSQL::mostraCampo()
{
    if (m_modoCampo != Modo::Navegando) return;
    // With no layout row the two readers below return an empty text and 0, so the same assignments
    // also blank the controls when a report has no columns.
    const bool tem = Relatorios1->active() && !Relatorios1->isEmpty();
    const auto tx = [&](const char* nome) {
        return tem ? Relatorios1->fieldByName(QString::fromLatin1(nome))->asString().trimmed() : QString();
    };
    const auto n = [&](const char* nome) { return tem ? Relatorios1->fieldByName(QString::fromLatin1(nome))->asInteger() : 0; };
    ui->w_Ordem->setValue(n("ORDEM"));
    ui->w_Campo->setText(tx("CAMPO"));
    ui->w_Titulo->setText(tx("TITULO"));
    ui->w_Tamanho->setValue(n("TAMANHO"));
    ui->w_Alinhamento->setCurrentText(tx("ALINHAMENTO").isEmpty() ? QStringLiteral("E") : tx("ALINHAMENTO"));
    ui->w_Mascara->setCurrentText(tx("MASCARA"));
    ui->w_Totaliza->setCurrentIndex(tx("TOTALIZA") == QLatin1String("S") ? 1 : 0);
    const int grupo = tx("GRUPO").toInt();
    // Follows formSqlColunasCampo: "2" selects item 2, while a blank or a number above 4 selects
    // item 0.
    ui->w_Grupo->setCurrentIndex(grupo >= 0 && grupo <= 4 ? grupo : 0);
    ui->w_TotalGrupo->setCurrentIndex(tx("TOTALGRUPO") == QLatin1String("S") ? 1 : 0);
    ui->w_Grafico->setValue(n("GRAFICO"));
    // SEQUENCIA identifies a single layout row, whereas INDICE is shared by all the rows of one
    // report, so it could not serve as the key here.
    m_mostradoCampo = formSqlMostrada(m_banco, m_tr, QStringLiteral("RELATORIOS1"), QStringLiteral("SEQUENCIA"),
                                      tem ? Relatorios1->fieldByName(QStringLiteral("SEQUENCIA"))->value() : QVariant(),
                                      formSqlColunasCampo(ui.get()));
    habilitaCampo();
}

void TFormSQL::habilitaCampo()
{
    const bool navega = m_modoCampo == Modo::Navegando;
    // A layout row is stored with the key of its report, so adding one waits until the report
    // itself exists and is not being added or edited.
    const bool temRelatorio = Relatorios->active() && !Relatorios->isEmpty() && m_modo == Modo::Navegando;
    const bool temLinha = Relatorios1->active() && !Relatorios1->isEmpty();
    // Adding, changing and deleting a column all count as altering the report, so the three go by
    // m_podeAlterar and not by the rights to add or delete.
    ui->IncluirCampo->setEnabled(navega && temRelatorio && m_podeAlterar);
    ui->AlterarCampo->setEnabled(navega && temLinha && m_podeAlterar);
    ui->ExcluirCampo->setEnabled(navega && temLinha && m_podeAlterar);
    ui->GravarCampo->setEnabled(!navega);
    ui->CancelarCampo->setEnabled(!navega);
    ui->gbCampo->setEnabled(!navega);
    // Locked while editing, because GravarCampoClick reads SEQUENCIA from the current row of this
    // grid.
    ui->DbGrid1->setEnabled(navega);
}

void TFormSQL::IncluirCampoClick()
{
    if (!m_podeAlterar || !Relatorios->active() || Relatorios->isEmpty()) return;
    // Set before the loop below, which moves through the rows: each move may signal a changed
    // record, and mostraCampo then ignores it.
    m_modoCampo = Modo::Incluindo;
    int ordem = 0;
    // The new row goes to the end. Orders 1, 2 and 5 give 6, since gaps are not filled, and a
    // report without columns starts at 1.
    for (Relatorios1->first(); !Relatorios1->eof(); Relatorios1->next())
        ordem = std::max(ordem, Relatorios1->fieldByName(QStringLiteral("ORDEM"))->asInteger());
    ui->w_Ordem->setValue(ordem + 1);
    ui->w_Campo->clear();
    ui->w_Titulo->clear();
    ui->w_Tamanho->setValue(0);
    ui->w_Alinhamento->setCurrentText(QStringLiteral("E"));
    ui->w_Mascara->setCurrentText(QString());
    ui->w_Totaliza->setCurrentIndex(0);
    ui->w_Grupo->setCurrentIndex(0);
    ui->w_TotalGrupo->setCurrentIndex(0);
    ui->w_Grafico->setValue(0);
    habilitaCampo();
    ui->w_Campo->setFocus();
}

void TFormSQL::AlterarCampoClick()
{
    if (!m_podeAlterar || !Relatorios1->active() || Relatorios1->isEmpty()) return;
    m_modoCampo = Modo::Editando;
    habilitaCampo();
    ui->w_Campo->setFocus();
}

void TFormSQL::CancelarCampoClick()
{
    // Browsing must be restored before the redraw, or mostraCampo would return at once. It also
    // refreshes the buttons, so habilitaCampo needs no call here.
    m_modoCampo = Modo::Navegando;
    mostraCampo();
}

void TFormSQL::GravarCampoClick()
{
    if (m_modoCampo == Modo::Navegando) return;
    const QString campo = ui->w_Campo->text().trimmed();
    // As in gravaRelatorio, the refusal comes before a key is drawn, and the exception keeps the
    // row in edit.
    if (campo.isEmpty()) {
        ui::warning(QStringLiteral("Campo 'Nome do Campo' deve ser informado"));
        throw db::Abort();
    }
    const int indice = Relatorios->fieldByName(QStringLiteral("INDICE"))->asInteger();
    int sequencia = 0;
    db::Query q(m_banco, m_tr);
    if (m_modoCampo == Modo::Incluindo) {
        sequencia = static_cast<int>(m_banco->nextValue(QStringLiteral("GEN_RELATORIO1")));
        q.setSql(QStringLiteral(
            "INSERT INTO RELATORIOS1 (SEQUENCIA, INDICE, ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, MASCARA, TOTALIZA, "
            "GRUPO, TOTALGRUPO, GRAFICO, DATAUSER1) VALUES (:SEQUENCIA, :INDICE, :ORDEM, :CAMPO, :TITULO, :TAMANHO, "
            ":ALINHAMENTO, :MASCARA, :TOTALIZA, :GRUPO, :TOTALGRUPO, :GRAFICO, CURRENT_TIMESTAMP)"));
        // Bound in this branch because the UPDATE has no :INDICE: an edit does not move a column
        // to another report.
        q.setParam(QStringLiteral("INDICE"), indice);
    } else {
        // The key comes from the grid's current row, which stays put because the grid is disabled
        // during the edit.
        sequencia = Relatorios1->fieldByName(QStringLiteral("SEQUENCIA"))->asInteger();
        q.setSql(QStringLiteral(
            "UPDATE RELATORIOS1 SET ORDEM = :ORDEM, CAMPO = :CAMPO, TITULO = :TITULO, TAMANHO = :TAMANHO, "
            "ALINHAMENTO = :ALINHAMENTO, MASCARA = :MASCARA, TOTALIZA = :TOTALIZA, GRUPO = :GRUPO, "
            "TOTALGRUPO = :TOTALGRUPO, GRAFICO = :GRAFICO, DATAUSER2 = CURRENT_TIMESTAMP WHERE SEQUENCIA = :SEQUENCIA"));
    }
    // Picked texts keep their first character: "1 - Primeiro Grupo" is "1", "SIM" and "Sim" are "S".
    const auto primeira = [](const QString& t) { return t.trimmed().left(1).toUpper(); };
    // An empty mask is stored as null, the form in which formSqlColunasCampo also reads the
    // control.
    const QString mascara = ui->w_Mascara->currentText().trimmed();
    q.setParam(QStringLiteral("SEQUENCIA"), sequencia);
    q.setParam(QStringLiteral("ORDEM"), ui->w_Ordem->value());
    q.setParam(QStringLiteral("CAMPO"), campo);
    q.setParam(QStringLiteral("TITULO"), ui->w_Titulo->text().trimmed());
    q.setParam(QStringLiteral("TAMANHO"), ui->w_Tamanho->value());
    q.setParam(QStringLiteral("ALINHAMENTO"), primeira(ui->w_Alinhamento->currentText()));
    q.setParam(QStringLiteral("MASCARA"), mascara.isEmpty() ? QVariant() : QVariant(mascara));
    q.setParam(QStringLiteral("TOTALIZA"), primeira(ui->w_Totaliza->currentText()));
    q.setParam(QStringLiteral("GRUPO"), primeira(ui->w_Grupo->currentText()));
    q.setParam(QStringLiteral("TOTALGRUPO"), primeira(ui->w_TotalGrupo->currentText()));
    q.setParam(QStringLiteral("GRAFICO"), ui->w_Grafico->value());
    // The same last check as for a report, this time against the snapshot from mostraCampo. If it
    // throws, the mode is still Editando and the user can save again.
    if (m_modoCampo == Modo::Editando) formSqlConfere(m_banco, m_tr, m_mostradoCampo, formSqlColunasCampo(ui.get()));
    q.execSQL();
    m_tr->commitRetaining();
    // Set after the commit, so a failed statement leaves the form in edit, and before the redraw
    // at the end, which needs it.
    m_modoCampo = Modo::Navegando;
    Relatorios1->close();
    Relatorios1->open();
    // Reopening loses the position, and a changed ORDEM may have moved the row, so it is found
    // again by its key.
    Relatorios1->locate(QStringLiteral("SEQUENCIA"), {sequencia});
    mostraCampo();
}

void TFormSQL::ExcluirCampoClick()
{
    if (!m_podeAlterar || !Relatorios1->active() || Relatorios1->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    db::Query q(m_banco, m_tr);
    q.setSql(QStringLiteral("DELETE FROM RELATORIOS1 WHERE SEQUENCIA = :SEQUENCIA"));
    q.setParam(QStringLiteral("SEQUENCIA"), Relatorios1->fieldByName(QStringLiteral("SEQUENCIA"))->asInteger());
    q.execSQL();
    m_tr->commitRetaining();
    // After the reload mostraCampo shows the row the list now stands on, or blanks the controls if
    // the report has no columns left, and updates the buttons to match.
    Relatorios1->close();
    Relatorios1->open();
    mostraCampo();
}
