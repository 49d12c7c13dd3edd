/*
 * Reads an .xlsx sheet into a grid, guesses a column type from the cell texts and inserts the rows
 * into a database table through a mapping the user can edit. The functions of importaexcel know no
 * widgets: one proposes the mapping, one turns text into a typed value, one writes the rows inside
 * a single transaction unit. The frame feeds them from its grids, so the steps depend on each
 * other: read the sheet, open the target, show the export page (which builds the mapping), then
 * insert. The steps share the sheet grid, Colunas and m_ultimaLinha; grid indices equal sheet row
 * and column numbers because row 0 and column 0 hold labels.
 */
#include "integrations/FrImportExcel.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <stdexcept>

#include "core/TiposPlanilha.h"
#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/os/Planilha.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace importaexcel {

// The text returned goes into the mapping grid and comes back to Converte, which looks only at its
// first four letters. A new type text here therefore needs a prefix that Converte knows, or the
// column receives null.
QString FIREBIRDtipoCampo(const db::Field& campo)
{
    switch (campo.dataType()) {
    case db::FieldType::Unknown: return QStringLiteral("VarChar(10)");
    case db::FieldType::String: return QStringLiteral("VARCHAR(%1)").arg(campo.size());
    // The two-byte integer is kept apart because Converte checks the 16-bit range only for a type
    // that begins with SMAL.
    case db::FieldType::Integer: return campo.size() == 2 ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    case db::FieldType::LargeInt: return QStringLiteral("INTEGER");
    case db::FieldType::Boolean: return QStringLiteral("CHAR(1)");
    case db::FieldType::Float: return QStringLiteral("FLOAT");
    case db::FieldType::Numeric: return QStringLiteral("NUMERIC(12,2)");
    case db::FieldType::Date: return QStringLiteral("DATE");
    case db::FieldType::Time:
    case db::FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case db::FieldType::Memo:
    case db::FieldType::Blob: return QStringLiteral("BLOB");
    }
    return QString();
}

// Proposes one mapping row per field of the open query, in field order. `ordem` says where the
// value comes from: a number names a sheet column, "+" takes the constant in `padrao`, and "0"
// leaves the column out of the INSERT.
QList<Destino> MapeamentoPadrao(const db::Query& alvo, const QVariant& tabela)
{
    struct Padrao {
        const char* ordem;
        const char* valor;
    };
    // Keyed by upper-case column name. CODIGOSERV has "0", so the mapping does not fill it and
    // Insere is free to take the key from the generator. A_NOME with "3" reads sheet column C, and
    // A_MAXIMO with "+" gets 125 in each inserted row.
    static const QHash<QString, Padrao> servicos{
        {QStringLiteral("CODIGOSERV"), {"0", ""}}, {QStringLiteral("A_CODAMB"), {"2", ""}},
        {QStringLiteral("A_NOME"), {"3", ""}},     {QStringLiteral("A_RESUMO"), {"+", "A"}},
        {QStringLiteral("A_TIPO"), {"+", "H"}},    {QStringLiteral("TABELA"), {"+", ""}},
        {QStringLiteral("ATIVO"), {"+", "S"}},     {QStringLiteral("CH"), {"8", ""}},
        {QStringLiteral("CO"), {"9", ""}},         {QStringLiteral("CHB"), {"10", ""}},
        {QStringLiteral("INCIDENCIA"), {"11", ""}}, {QStringLiteral("A_FILME"), {"12", ""}},
        {QStringLiteral("A_AUXILIO"), {"13", ""}}, {QStringLiteral("A_PORTE"), {"14", ""}},
        {QStringLiteral("CONTABIL"), {"+", "1"}},  {QStringLiteral("GRUPO"), {"16", ""}},
        {QStringLiteral("A_SEXO"), {"+", "A"}},    {QStringLiteral("A_MINIMO"), {"+", "0"}},
        {QStringLiteral("A_MAXIMO"), {"+", "125"}}, {QStringLiteral("A_VEZES"), {"+", "999"}},
        {QStringLiteral("AUTORIZACAO"), {"21", ""}}, {QStringLiteral("EMPRESA"), {"0", ""}},
    };
    QList<Destino> lista;
    for (int i = 0; i < alvo.fieldCount(); ++i) {
        const db::Field& f = *alvo.field(i);
        Destino d;
        d.campo = f.fieldName();
        d.tipo = FIREBIRDtipoCampo(f);
        d.tamanho = QString::number(f.size());
        const QString nome = f.fieldName().toUpper();
        if (const auto p = servicos.constFind(nome); p != servicos.cend()) {
            d.ordem = QLatin1String(p->ordem);
            // TABELA has no fixed constant: it takes the price table passed in by the caller. A
            // null one gives an empty text, which Insere turns into a null column value.
            d.padrao = nome == u"TABELA" ? (tabela.isNull() ? QString() : tabela.toString()) : QString::fromLatin1(p->valor);
        } else {
            // A column without an entry is matched by position: the field at index 4 gets "5" and
            // reads the fifth sheet column. If that sheet column has no title, it has no source
            // row and the value stays null.
            d.ordem = QString::number(i + 1);
        }
        lista << d;
    }
    return lista;
}

// Has three outcomes: a value, nullopt when the type is not recognised, or a std::runtime_error
// when the text does not fit the type. Insere relies on the exception to refuse one row and go on
// with the next.
std::optional<QVariant> Converte(const QString& tipo, const QString& texto, bool soData)
{
    // Four letters are enough to ignore sizes: "NUMERIC(12,2)" becomes NUME and "VarChar(10)"
    // becomes VARC. Upper-casing matters because the type text can be edited in the grid.
    const QString prefixo = tipo.trimmed().left(4).toUpper();
    const QString t = texto.trimmed();
    if (prefixo == u"INTE" || prefixo == u"SMAL") {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok) throw std::runtime_error("não é um número inteiro");
        // The number is parsed as 64 bits first, so "40000" for a SMALLINT parses and is then
        // refused here with its own message.
        if (prefixo == u"SMAL" && (v < -32768 || v > 32767)) throw std::runtime_error("número fora do intervalo da coluna");
        return QVariant(v);
    }
    if (prefixo == u"FLOA" || prefixo == u"DOUB" || prefixo == u"NUME") {
        // The sheet writes the decimal comma; a point would be a thousands mark there.
        if (t.contains(u'.')) throw std::runtime_error("não é um número");
        QString n = t;
        n.replace(u',', u'.');
        bool ok = false;
        const double v = n.toDouble(&ok);
        if (!ok) throw std::runtime_error("não é um número");
        return QVariant(v);
    }
    // Accepts two spellings: a written date, or a plain number counted as a serial date. A text
    // that looks like a date but is not valid throws at once and is not tried as a number.
    if (prefixo == u"DATE" || prefixo == u"TIME") {
        if (planilha::eData(t)) {
            const auto d = planilha::dataDoTexto(t);
            if (!d) throw std::runtime_error("não é uma data válida");
            return QVariant(*d);
        }
        // With `soData` set, serial numbers are refused, so only written dates pass.
        if (soData) throw std::runtime_error("não é uma data válida");
        QString n = t;
        // A serial number may carry a fraction with a decimal comma: "45000,5" is read as 45000.5
        // before dataSerial converts it.
        n.replace(u',', u'.');
        bool ok = false;
        const double dias = n.toDouble(&ok);
        const auto d = ok ? planilha::dataSerial(dias) : std::nullopt;
        if (!d) throw std::runtime_error("não é uma data válida");
        return QVariant(*d);
    }
    // Text is returned untrimmed and without a length check; Insere compares the length with the
    // real column afterwards.
    if (prefixo == u"VARC" || prefixo == u"CHAR" || prefixo == u"BLOB") return QVariant(texto);
    return std::nullopt;
}

namespace {

// Looks the generator up in Firebird's system table, where names created without quotes are stored
// in upper case; hence toUpper. COUNT always yields one row, so the field can be read without
// testing for an empty result.
bool geradorExiste(db::Transaction& tr, const QString& nome)
{
    db::Query q(tr.database(), &tr);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME"));
    q.setParam(QStringLiteral("NOME"), nome.toUpper());
    q.open();
    return q.field(0)->asInteger() > 0;
}

// The text a mapped cell gives its column: procedure codes lose their marks,
// names are cut to 70 characters, the CH base keeps its first word.
QString textoTratado(const QString& coluna, const QString& celula)
{
    // Upper-cased so that the match does not depend on how the caller writes the column name.
    // Columns not listed here keep the cell text unchanged.
    const QString c = coluna.toUpper();
    if (c == u"A_CODAMB") return planilha::removePonto_TracCODIGOAMB(celula);
    // The cut comes before the length check in Insere, so a name of 90 characters is shortened to
    // 70 instead of being refused for exceeding a column of that size.
    if (c == u"A_NOME") return planilha::limpaTexto(celula).left(70);
    if (c == u"CHB") return planilha::TiraEspacoFinal(planilha::limpaTexto(celula));
    return celula;
}

}  // namespace

// Inserts sheet rows 2 to `ultimaLinha`; row 1 holds the titles. `celula` is called with row and
// column numbers that start at 1. A wrong mapping throws db::Error before any row is written, a
// value that cannot be converted refuses only its own row and is logged, and a db::Error from the
// database leaves the function before the unit is stored.
Resultado Insere(db::Transaction& tr, const QString& tabela, const QString& chave, const QString& generator,
                 const QList<Origem>& origem, const QList<Destino>& destino,
                 const std::function<QString(int, int)>& celula, int ultimaLinha)
{
    // A table name cannot be a statement parameter and is joined into the SQL text, so it has to
    // pass this check before the first statement is built.
    if (!db::isIdentifier(tabela)) throw db::Error(QStringLiteral("Tabela de destino inválida: %1").arg(tabela));
    // The names come from grids the user edits: each must be a column of the table.
    db::Query colunas(tr.database(), &tr);
    // The condition is false for every row: the query brings the column list and types without
    // reading data.
    colunas.setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabela));
    colunas.open();
    // Holds pointers to the fields of `colunas`, so that query must stay open while they are used.
    QHash<QString, const db::Field*> existentes;
    for (int i = 0; i < colunas.fieldCount(); ++i) existentes.insert(colunas.field(i)->fieldName().toUpper(), colunas.field(i));

    struct Coluna {
        QString nome;
        QString tipo;
        QString ordem;
        QString padrao;
        int tamanho = 0;
    };
    QList<Coluna> alvo;
    QSet<QString> vistos;
    for (const Destino& d : destino) {
        const QString ordem = d.ordem.trimmed();
        // Skipped before the name is checked, so a mapping row set to "0" may even name a column
        // the table does not have.
        if (ordem == u"0" || ordem.isEmpty()) continue;
        const QString nome = d.campo.trimmed().toUpper();
        if (!existentes.contains(nome))
            throw db::Error(QStringLiteral("A tabela %1 não tem a coluna %2.").arg(tabela.toUpper(), d.campo.trimmed()));
        // A repeated column would appear twice in the INSERT and its two values would share one
        // parameter name.
        if (vistos.contains(nome)) throw db::Error(QStringLiteral("A coluna %1 aparece duas vezes no destino.").arg(nome));
        vistos.insert(nome);
        const db::Field* f = existentes.value(nome);
        // The limit comes from the database field, not from the size shown in the editable grid.
        // Zero means no limit and is used for fields that are not strings.
        alvo << Coluna{nome, d.tipo, ordem, d.padrao, f->dataType() == db::FieldType::String ? f->size() : 0};
    }
    const QString nomeChave = chave.trimmed().toUpper();
    // The key is generated only if a generator is given, the key column exists and the mapping
    // does not already fill it. The catalogue lookup stands last so that it runs only when the
    // cheaper tests pass. When one test fails, the INSERT does not add the key by itself.
    const bool comGerador = !generator.trimmed().isEmpty() && existentes.contains(nomeChave) && !vistos.contains(nomeChave) &&
                            db::isIdentifier(generator.trimmed()) && geradorExiste(tr, generator.trimmed());
    // A mapped GRUPOSUS wins; otherwise, if the table has the column, each inserted row gets "00"
    // in it.
    const bool comGrupoSus = existentes.contains(QStringLiteral("GRUPOSUS")) && !vistos.contains(QStringLiteral("GRUPOSUS"));
    if (alvo.isEmpty()) throw db::Error(QStringLiteral("Nenhuma coluna do destino recebe valor."));

    QStringList nomes;
    for (const Coluna& c : alvo) nomes << c.nome;
    if (comGerador) nomes << nomeChave;
    if (comGrupoSus) nomes << QStringLiteral("GRUPOSUS");
    // Parameters carry the column names, which the setParam calls below depend on: A_NOME and CH
    // give "(A_NOME, CH) VALUES (:A_NOME, :CH)".
    QStringList parametros;
    for (const QString& n : nomes) parametros << QLatin1Char(':') + n;
    db::Query insere(tr.database(), &tr);
    insere.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela.toUpper(), nomes.join(QLatin1String(", ")),
                                                                        parametros.join(QLatin1String(", "))));

    // The sheet column each source row reads.
    QHash<QString, int> colunaDaOrdem;
    // The key is the trimmed text, not the number, so a target with "8" finds a source written "8"
    // but not one written "08". Entries that are not positive numbers are left out, and a later
    // lookup for them yields 0, which means no source.
    for (const Origem& o : origem) {
        const QString k = o.ordem.trimmed();
        bool ok = false;
        const int n = k.toInt(&ok);
        if (ok && n > 0) colunaDaOrdem.insert(k, n);
    }

    Resultado r;
    // All rows belong to this one unit, and it is stored only after the last of them.
    db::TransactionUnit unidade(&tr);
    for (int linha = 2; linha <= ultimaLinha; ++linha) {
        // Only mapped sheet columns count, and constants do not. Without this test a blank sheet
        // row would still produce a record made of the "+" values alone.
        bool vazia = true;
        for (const Coluna& c : alvo)
            if (const int k = colunaDaOrdem.value(c.ordem); k > 0 && !celula(linha, k).trimmed().isEmpty()) vazia = false;
        if (vazia) continue;
        QHash<QString, QVariant> valores;
        // Declared outside the try block so that the handler can still name the column and the
        // text that failed.
        QString coluna;
        QString texto;
        try {
            for (const Coluna& c : alvo) {
                coluna = c.nome;
                QVariant v;
                if (c.ordem == u"+") {
                    texto = c.padrao;
                    // An empty constant leaves the value null; converting it would throw for
                    // numeric and date types and refuse every row.
                    if (!texto.isEmpty())
                        if (const auto x = Converte(c.tipo, texto)) v = *x;
                } else if (const int k = colunaDaOrdem.value(c.ordem); k > 0) {
                    texto = celula(linha, k);
                    // A blank cell likewise stays null instead of failing as a number or a date.
                    if (!texto.trimmed().isEmpty()) {
                        if (const auto x = Converte(c.tipo, textoTratado(c.nome, texto))) v = *x;
                    }
                }
                // Checked after textoTratado, so it measures the text that would really be stored.
                // Refusing it here costs one row, whereas a database error would end the whole
                // import.
                if (c.tamanho > 0 && v.typeId() == QMetaType::QString && v.toString().size() > c.tamanho)
                    throw std::runtime_error(QStringLiteral("texto maior que %1 caracteres").arg(c.tamanho).toStdString());
                valores.insert(c.nome, v);
            }
        } catch (const std::runtime_error& e) {
            // Nothing has been set on the INSERT yet, because the values are gathered in `valores`
            // first; a refused row therefore leaves no half-filled parameters behind.
            ++r.rejeitados;
            // The last three texts go into one arg call on purpose: they are replaced in a single
            // pass, so a cell that contains "%4" is printed as it stands.
            r.log << QStringLiteral("Erro na importação do Registro %1: coluna %2, valor \"%3\": %4")
                         .arg(linha)
                         .arg(coluna, texto, QString::fromStdString(e.what()));
            continue;
        }
        insere.clearParams();
        // Every target column is set, null ones included, since the statement text is fixed and
        // names them all.
        for (const Coluna& c : alvo) insere.setParam(c.nome, valores.value(c.nome));
        // Drawn only after the row has converted, so refused rows do not use up key numbers.
        if (comGerador) insere.setParam(nomeChave, tr.database()->nextValue(generator.trimmed()));
        if (comGrupoSus) insere.setParam(QStringLiteral("GRUPOSUS"), QStringLiteral("00"));
        insere.execSQL();
        ++r.inseridos;
    }
    // Reached only when no insert threw. Moving it into the loop would lose the all-or-nothing
    // result that BitBtn2Click reports to the user.
    unidade.store();
    return r;
}

}  // namespace importaexcel

namespace {

// Both headers start hidden because the sheet grid writes its column letters and row numbers into
// ordinary cells; the mapping grids switch the horizontal one on again.
QTableWidget* gradeImporta(const char* nome, QWidget* pai)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(QLatin1String(nome));
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setVisible(false);
    return g;
}

// Reuses an existing item, so its other settings survive. A new item passes to the grid, which
// deletes it; the cell must lie inside the current row and column counts.
void poeCelula(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    if (auto* item = g->item(linha, coluna)) item->setText(texto);
    else g->setItem(linha, coluna, new QTableWidgetItem(texto));
}

// Positions outside the grid and cells without an item both read as empty text. The callers depend
// on this, because empty sheet cells never get an item.
QString textoCelula(const QTableWidget* g, int linha, int coluna)
{
    if (linha < 0 || coluna < 0 || linha >= g->rowCount() || coluna >= g->columnCount()) return QString();
    const auto* item = g->item(linha, coluna);
    return item ? item->text() : QString();
}

QLineEdit* campoImporta(const char* nome, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

}  // namespace

// Builds the pages and connects the signals. The widgets, the query and the data source have Qt
// parents, so the destructor has nothing to release by hand.
TFrImportExcel::TFrImportExcel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrImportExcel"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);

    auto* origemBox = new QGroupBox(QStringLiteral("Pasta dos Arquivos Excel (Origem)"), this);
    auto* linhaOrigem = new QGridLayout(origemBox);
    w_Path = campoImporta("w_Path", origemBox);
    w_Path->setText(QDir::homePath() + QLatin1Char('/'));
    SpeedButton3 = new QToolButton(origemBox);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("Escolher a planilha (.xlsx)"));
    w_Tabelas = gradeImporta("w_Tabelas", origemBox);
    w_Tabelas->setColumnCount(1);
    w_Tabelas->setRowCount(1);
    w_Tabelas->horizontalHeader()->setStretchLastSection(true);
    w_Tabelas->setMaximumHeight(48);
    w_Tabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_Tabelas->setToolTip(QStringLiteral("Duplo clique: ler a planilha"));
    x_Linhas = campoImporta("x_Linhas", origemBox);
    x_Linhas->setText(QStringLiteral("30"));
    x_Linhas->setMaximumWidth(70);
    Status = new QLabel(origemBox);
    Status->setObjectName(QStringLiteral("Status"));
    cbBinario = new QCheckBox(QStringLiteral("Considerar Valor Binário"), origemBox);
    cbBinario->setObjectName(QStringLiteral("cbBinario"));
    Progresso = new QProgressBar(origemBox);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    linhaOrigem->addWidget(w_Path, 0, 0);
    linhaOrigem->addWidget(SpeedButton3, 0, 1);
    linhaOrigem->addWidget(new QLabel(QStringLiteral("Linhas"), origemBox), 0, 2);
    linhaOrigem->addWidget(x_Linhas, 0, 3);
    linhaOrigem->addWidget(cbBinario, 0, 4);
    linhaOrigem->addWidget(Status, 0, 5);
    linhaOrigem->addWidget(w_Tabelas, 1, 0, 1, 2);
    linhaOrigem->addWidget(Progresso, 1, 2, 1, 4);
    linhaOrigem->setColumnStretch(0, 1);
    raiz->addWidget(origemBox);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabEXCEL = new QWidget(PageControl1);
    TabEXCEL->setObjectName(QStringLiteral("TabEXCEL"));
    TabExcel = gradeImporta("TabExcel", TabEXCEL);
    (new QVBoxLayout(TabEXCEL))->addWidget(TabExcel);
    PageControl1->addTab(TabEXCEL, QStringLiteral("EXCEL"));

    TabFirebird = new QWidget(PageControl1);
    TabFirebird->setObjectName(QStringLiteral("TabFirebird"));
    auto* firebird = new QHBoxLayout(TabFirebird);
    w_TabelasF = gradeImporta("w_TabelasF", TabFirebird);
    w_TabelasF->setColumnCount(1);
    w_TabelasF->setMaximumWidth(130);
    w_TabelasF->horizontalHeader()->setStretchLastSection(true);
    w_TabelasF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_TabelasF->setToolTip(QStringLiteral("Duplo clique: abrir a tabela de destino"));
    // Uses the same transaction that BitBtn2Click hands to Insere, so the query opened again after
    // an import sees the new rows.
    TabelaF = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    TabelaF->setObjectName(QStringLiteral("TabelaF"));
    xTabelaF = new db::DataSource(TabelaF, this);
    GradeTabelaF = new ui::DBGrid(TabFirebird);
    GradeTabelaF->setObjectName(QStringLiteral("GradeTabelaF"));
    GradeTabelaF->setDataSource(xTabelaF);
    firebird->addWidget(w_TabelasF);
    firebird->addWidget(GradeTabelaF, 1);
    PageControl1->addTab(TabFirebird, QStringLiteral("Firebird"));

    TabExportar = new QWidget(PageControl1);
    TabExportar->setObjectName(QStringLiteral("TabExportar"));
    auto* exportar = new QVBoxLayout(TabExportar);
    auto* topo = new QHBoxLayout;
    w_Destino = campoImporta("w_Destino", TabExportar);
    w_Destino->setReadOnly(true);
    w_Chave = campoImporta("w_Chave", TabExportar);
    w_Generator = campoImporta("w_Generator", TabExportar);
    CheckBox1 = new QCheckBox(QStringLiteral("Usar Generator"), TabExportar);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setToolTip(QStringLiteral("Sem o generator, a chave vem do próprio banco de dados"));
    BitBtn2 = new QPushButton(QStringLiteral("Inserir dados para o Destino"), TabExportar);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    topo->addWidget(new QLabel(QStringLiteral("Destino"), TabExportar));
    topo->addWidget(w_Destino);
    topo->addWidget(new QLabel(QStringLiteral("Chave Primaria"), TabExportar));
    topo->addWidget(w_Chave);
    topo->addWidget(new QLabel(QStringLiteral("Generator"), TabExportar));
    topo->addWidget(w_Generator);
    topo->addWidget(CheckBox1);
    topo->addStretch();
    topo->addWidget(BitBtn2);
    exportar->addLayout(topo);
    auto* grades = new QHBoxLayout;
    Tab1 = gradeImporta("Tab1", TabExportar);
    Tab2 = gradeImporta("Tab2", TabExportar);
    for (QTableWidget* g : {Tab1, Tab2}) {
        g->setColumnCount(5);
        g->horizontalHeader()->setVisible(true);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    // The labels must follow setColumnCount: only columns that already exist receive one.
    Tab1->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Campo"), QStringLiteral("Tipo"),
                                     QStringLiteral("Tamanho"), QStringLiteral("Destino")});
    Tab2->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Campo"), QStringLiteral("Tipo"),
                                     QStringLiteral("Tamanho"), QStringLiteral("Valor Padrão")});
    grades->addWidget(Tab1);
    grades->addWidget(Tab2);
    exportar->addLayout(grades, 1);
    PageControl1->addTab(TabExportar, QStringLiteral("Exportar Dados"));

    TabLog = new QWidget(PageControl1);
    TabLog->setObjectName(QStringLiteral("TabLog"));
    LogImporta = new QPlainTextEdit(TabLog);
    LogImporta->setObjectName(QStringLiteral("LogImporta"));
    LogImporta->setReadOnly(true);
    (new QVBoxLayout(TabLog))->addWidget(LogImporta);
    PageControl1->addTab(TabLog, QStringLiteral("Log de Importação de Dados"));
    raiz->addWidget(PageControl1, 1);

    // Kept as a replaceable function so the slot can run without a dialog. An empty path means the
    // choice was cancelled.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Planilha"), w_Path->text(),
                                            QStringLiteral("Excel (*.xlsx)"));
    };
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton3Click(); }));
    connect(w_Tabelas, &QTableWidget::currentCellChanged, this,
            [this](int l, int c) { Arquivo = textoCelula(w_Tabelas, l, c).trimmed(); });
    connect(w_Tabelas, &QTableWidget::cellDoubleClicked, this, ui::guarded([this] { w_TabelasDblClick(); }));
    connect(w_TabelasF, &QTableWidget::currentCellChanged, this,
            [this](int l, int c) { Arquivof = textoCelula(w_TabelasF, l, c).trimmed(); });
    connect(w_TabelasF, &QTableWidget::cellDoubleClicked, this, ui::guarded([this] { w_TabelasFDblClick(); }));
    // Connected after the pages are added, because adding the first page already emits
    // currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
}

TFrImportExcel::~TFrImportExcel() = default;

void TFrImportExcel::SpeedButton3Click()
{
    const QString escolhido = escolheArquivo ? escolheArquivo() : QString();
    if (escolhido.isEmpty()) return;
    const QFileInfo info(escolhido);
    w_Path->setText(info.absolutePath() + QLatin1Char('/'));
    poeCelula(w_Tabelas, 0, 0, info.fileName());
    w_Tabelas->setCurrentCell(0, 0);
    // Set directly as well: if cell (0, 0) was already current, setCurrentCell emits no change and
    // the connected lambda would keep the old name.
    Arquivo = info.fileName();
    PageControl1->setCurrentWidget(TabEXCEL);
}

QString TFrImportExcel::celulaGrade(int linha, int coluna) const
{
    return textoCelula(TabExcel, linha, coluna);
}

// Reads the chosen sheet into the grid and returns false, after a message, when there is no file,
// no valid row limit or the file does not open. These checks precede any change to the grid, so
// the last sheet read stays usable.
bool TFrImportExcel::w_TabelasDblClick()
{
    if (Arquivo.isEmpty()) Arquivo = textoCelula(w_Tabelas, 0, 0).trimmed();
    if (Arquivo.isEmpty()) {
        ui::warning(QStringLiteral("Escolha primeiro a planilha."));
        return false;
    }
    bool okMax = false;
    const int maximo = x_Linhas->text().trimmed().toInt(&okMax);
    if (!okMax || maximo < 1) {
        ui::warning(QStringLiteral("Informe o número de linhas a ler."));
        return false;
    }
    os::PlanilhaXlsx folha;
    QString erro;
    Status->setText(QStringLiteral("Lendo..."));
    if (!folha.abre(QDir(w_Path->text()).filePath(Arquivo), &erro)) {
        Status->clear();
        ui::error(erro);
        return false;
    }
    // Titles: the last titled column among the first 100 bounds the columns read.
    int ultimaColuna = 0;
    // The loop does not stop at a gap: titles in A, B and D give 4, and the untitled column C is
    // read too.
    for (int c = 1; c <= 100; ++c)
        if (!folha.celula(1, c).trimmed().isEmpty()) ultimaColuna = c;
    bool okMenos = false;
    const int menos = LeParametro(QStringLiteral("DiminuirColunaExcelProc")).trimmed().toInt(&okMenos);
    // A system parameter can drop columns from the right: 12 titled columns less 2 leave 10, and
    // the result never falls below 0.
    if (okMenos && menos > 0) ultimaColuna = std::max(0, ultimaColuna - menos);
    // Counts grid columns, including column 0 for the row numbers; that is why the later loops run
    // from 1 while c < Colunas.
    Colunas = ultimaColuna + 1;

    // Starts at 1 even for an empty sheet, which BitBtn2Click recognises as having no data rows.
    // The last row with content wins, so blank rows in between are kept and trailing ones dropped.
    int ultima = 1;
    for (int r = 1; r <= std::min(maximo, folha.ultimaLinha()); ++r)
        for (int c = 1; c <= ultimaColuna; ++c)
            if (!folha.celula(r, c).isEmpty()) ultima = r;
    m_ultimaLinha = ultima;

    TabExcel->clear();
    TabExcel->setColumnCount(Colunas);
    // Holds the letters in row 0, the sheet in rows 1 to `ultima`, and below it the guessed type
    // and the longest length. With 12 sheet rows these are rows 13 and 14 of a 15-row grid.
    TabExcel->setRowCount(ultima + 3);
    TabExcel->setColumnWidth(0, 50);
    Progresso->setMaximum(ultima);
    // Letters go as far as Z; from column 27 on the number is shown.
    for (int c = 1; c <= ultimaColuna; ++c) poeCelula(TabExcel, 0, c, c <= 26 ? QString(QChar(u'A' + c - 1)) : QString::number(c));
    for (int r = 1; r <= ultima; ++r) {
        poeCelula(TabExcel, r, 0, QString::number(r));
        for (int c = 1; c <= ultimaColuna; ++c) {
            const QString t = folha.celula(r, c);
            if (!t.isEmpty()) poeCelula(TabExcel, r, c, t);
        }
        Progresso->setValue(r);
    }
    // Must follow the filling of the grid, as it reads the cells back and uses m_ultimaLinha and
    // Colunas.
    resumoColunas();
    // The box now shows the rows found, and this number is also the limit of the next reading
    // unless the user changes it.
    x_Linhas->setText(QString::number(ultima));
    Status->clear();
    PageControl1->setCurrentWidget(TabEXCEL);
    return true;
}

// Derives a type and the longest length for the sheet columns and writes them in the two rows
// below the data. MontaMapeamento later takes the type from there, so both must agree on
// m_ultimaLinha + 1.
void TFrImportExcel::resumoColunas()
{
    const int n = m_ultimaLinha;
    for (int c = 1; c < Colunas; ++c) {
        // Begins with the narrowest type and lets combinaTipo merge in the type of each filled
        // cell. A column with no data keeps CHAR(1); the title affects only the width.
        QString tipo = QStringLiteral("CHAR(1)");
        int maior = 2;
        int largura = celulaGrade(1, c).trimmed().size();
        for (int r = 2; r <= n; ++r) {
            const QString t = celulaGrade(r, c).trimmed();
            if (t.isEmpty()) continue;
            maior = std::max<int>(maior, t.size());
            largura = std::max<int>(largura, t.size());
            tipo = planilha::combinaTipo(tipo, planilha::tipovariavel(t, cbBinario->isChecked()));
        }
        poeCelula(TabExcel, n + 2, c, QString::number(maior));
        QString texto = tipo;
        if (tipo == u"VARCHAR") texto = maior < 2 ? QStringLiteral("CHAR(1)") : QStringLiteral("VARCHAR(%1)").arg(maior);
        poeCelula(TabExcel, n + 1, c, texto);
        largura = std::max<int>(largura, texto.size());
        // Allows 9 pixels a character plus 12, at most 400: 20 characters give 192, while 50 would
        // give 462 and are held at 400.
        TabExcel->setColumnWidth(c, std::min(9 * largura + 12, 400));
    }
}

void TFrImportExcel::w_TabelasFDblClick()
{
    if (Arquivof.isEmpty()) return;
    // Only tables the frame offers can be opened: the name goes into the statement.
    if (!db::isIdentifier(Arquivof)) throw db::Error(QStringLiteral("Tabela de destino inválida: %1").arg(Arquivof));
    TabelaF->close();
    // For this table the columns are listed in a fixed order. They are the names MapeamentoPadrao
    // has entries for, and CODIGOSERV comes first because MontaMapeamento takes the first field as
    // the key.
    if (Arquivof.toUpper() == u"SERVICOS")
        TabelaF->setSql(QStringLiteral(
            "SELECT CODIGOSERV, A_CODAMB, A_NOME, A_RESUMO, A_TIPO, TABELA, ATIVO, CH, CO, CHB, INCIDENCIA, A_FILME, "
            "A_AUXILIO, A_PORTE, CONTABIL, GRUPO, A_SEXO, A_MINIMO, A_MAXIMO, A_VEZES, AUTORIZACAO, EMPRESA FROM SERVICOS"));
    else
        TabelaF->setSql(QStringLiteral("SELECT * FROM %1").arg(Arquivof.toUpper()));
    TabelaF->open();
    // Set only after the open succeeds, so a failing query does not announce its table as the
    // target.
    w_Destino->setText(Arquivof);
}

// Offers the services table as the target and opens it without a double click.
void TFrImportExcel::SpeedButton4Click()
{
    w_TabelasF->setRowCount(1);
    poeCelula(w_TabelasF, 0, 0, QStringLiteral("servicos"));
    PageControl1->setCurrentWidget(TabFirebird);
    // Assigned by hand because filling the cell does not make it current, so the selection signal
    // cannot be relied on. The mixed case does no harm: the name is upper-cased before it is
    // compared or used in SQL.
    Arquivof = QStringLiteral("Servicos");
    w_TabelasFDblClick();
}

// The mapping is rebuilt whenever the export page is shown, so edits made in its grids, key or
// generator are replaced after switching to another page and back.
void TFrImportExcel::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabExportar) MontaMapeamento();
}

void TFrImportExcel::MontaMapeamento()
{
    Tab1->setRowCount(0);
    int linha = 0;
    for (int k = 1; k < Colunas; ++k) {
        const QString titulo = celulaGrade(1, k).trimmed();
        // Untitled columns get no source row, but the others keep their sheet number: titles in
        // columns 1, 2 and 4 fill rows 0, 1 and 2 with "1", "2" and "4".
        if (titulo.isEmpty()) continue;
        Tab1->setRowCount(linha + 1);
        poeCelula(Tab1, linha, 0, QString::number(k));
        poeCelula(Tab1, linha, 1, titulo);
        poeCelula(Tab1, linha, 2, celulaGrade(m_ultimaLinha + 1, k));
        ++linha;
    }
    Tab2->setRowCount(0);
    // Without an open target the second grid stays empty, which BitBtn2Click treats as no target
    // chosen.
    if (TabelaF->active()) {
        const auto lista = importaexcel::MapeamentoPadrao(*TabelaF, tabelaAtual ? tabelaAtual() : QVariant());
        Tab2->setRowCount(lista.size());
        for (int i = 0; i < lista.size(); ++i) {
            const auto& d = lista.at(i);
            poeCelula(Tab2, i, 0, d.ordem);
            poeCelula(Tab2, i, 1, d.campo);
            poeCelula(Tab2, i, 2, d.tipo);
            poeCelula(Tab2, i, 3, d.tamanho);
            poeCelula(Tab2, i, 4, d.padrao);
        }
        // Takes the first field of the query as the key; this is only a proposal the user can
        // overwrite.
        w_Chave->setText(lista.isEmpty() ? QString() : lista.first().campo.trimmed());
    }
    // Proposes a name by convention, such as GEN_SERVICOS. Insere checks that it exists and
    // otherwise goes on without it.
    w_Generator->setText(QStringLiteral("GEN_") + w_Destino->text().toUpper());
}

// Reads the grid back as it stands, so the user's edits reach Insere; the cells are validated
// there, not here.
QList<importaexcel::Origem> TFrImportExcel::origem() const
{
    QList<importaexcel::Origem> lista;
    for (int i = 0; i < Tab1->rowCount(); ++i)
        lista << importaexcel::Origem{textoCelula(Tab1, i, 0), textoCelula(Tab1, i, 1), textoCelula(Tab1, i, 2)};
    return lista;
}

// The column order must match both the fields of Destino and the order in which MontaMapeamento
// writes the cells.
QList<importaexcel::Destino> TFrImportExcel::destino() const
{
    QList<importaexcel::Destino> lista;
    for (int i = 0; i < Tab2->rowCount(); ++i)
        lista << importaexcel::Destino{textoCelula(Tab2, i, 0), textoCelula(Tab2, i, 1), textoCelula(Tab2, i, 2),
                                       textoCelula(Tab2, i, 3), textoCelula(Tab2, i, 4)};
    return lista;
}

// Returns the number of rows inserted, or -1 when a precondition or the database stopped the
// import. Zero is a normal result: all rows were blank or refused.
int TFrImportExcel::BitBtn2Click()
{
    ExigeDireito(this, "INCLUIR");
    if (m_ultimaLinha < 2) {
        ui::warning(QStringLiteral("Leia primeiro a planilha: não há linhas de dados."));
        return -1;
    }
    const QString alvo = w_Destino->text().trimmed();
    if (alvo.isEmpty() || Tab2->rowCount() == 0) {
        ui::warning(QStringLiteral("Abra primeiro a tabela de destino."));
        return -1;
    }
    LogImporta->clear();
    importaexcel::Resultado r;
    try {
        // An unticked box passes an empty generator name, which switches key generation off in
        // Insere. The cells come from the grid, not from the file, so edits made there are what is
        // imported.
        r = importaexcel::Insere(*SGBD()->TransFatura, alvo, w_Chave->text(), CheckBox1->isChecked() ? w_Generator->text() : QString(),
                                 origem(), destino(), [this](int l, int c) { return celulaGrade(l, c); }, m_ultimaLinha);
    } catch (const db::Error& e) {
        LogImporta->appendPlainText(e.message());
        PageControl1->setCurrentWidget(TabLog);
        ui::error(QStringLiteral("A importação falhou e nenhum registro foi gravado:\r%1").arg(e.message()));
        return -1;
    }
    for (const QString& linha : r.log) LogImporta->appendPlainText(linha);
    // Closed before the statement changes, then opened again so that the target grid shows the
    // inserted rows.
    TabelaF->close();
    TabelaF->setSql(QStringLiteral("SELECT * FROM %1").arg(alvo.toUpper()));
    TabelaF->open();
    const QString resumo = QStringLiteral("Termino da Importação\r%1 registro(s) importado(s).").arg(r.inseridos);
    // Refused rows do not undo the others: the accepted ones are already stored, and the log page
    // is brought forward before the message appears.
    if (r.rejeitados > 0) {
        PageControl1->setCurrentWidget(TabLog);
        ui::warning(resumo + QStringLiteral("\r%1 linha(s) recusada(s): veja o Log de Importação de Dados.").arg(r.rejeitados));
    } else {
        ui::information(resumo);
    }
    return r.inseridos;
}
