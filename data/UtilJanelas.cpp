/*
 * Supplies what the program's windows share: paper set-up and PDF export of reports, row colours
 * of data grids, button pictures, message boxes, the catalogue of menu entries and the birthday
 * reminder. Lookups of users run on the Fatura connection of SGBD(), and the catalogue on the
 * Programa dataset of DadosUsuarios(); neither module is tested for null, so both must exist
 * before those calls. The sheet models, the pictures folder and the dialog texts are kept for the
 * whole run and shared by later calls. Settings that are absent fall back to defaults, while a
 * required picture that cannot be loaded raises an exception.
 */
#include "data/UtilJanelas.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtGui/QBitmap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <exception>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/report/Report.h"
#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"

// ---------------------------------------------------------------- print forms

namespace {

// `tamanho` matters only to the custom sheet; the named papers leave it out and carry an invalid
// QSizeF in customSize.
report::PageSetup modelo(report::Paper papel, QSizeF tamanho = {})
{
    report::PageSetup p;
    p.paper = papel;
    p.orientation = report::Orientation::Portrait;
    p.customSize = tamanho;
    p.margins = {10, 10, 10, 10};
    return p;
}

// A size in millimetres from config.ini; decimals with comma or point.
double medidaMm(const QString& chave, double padrao)
{
    // The configuration may not be loaded yet; the default then stands.
    if (!Arquivos::IniConfig)
        return padrao;
    QString texto = Arquivos::IniConfig->readString(QStringLiteral("relatorios"), chave).trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = texto.toDouble(&ok);
    // A missing key, a text that is no number, zero and negative values all end in the default, so
    // the sheet never gets an empty side.
    return ok && v > 0 ? v : padrao;
}

}  // namespace

TPagina::TPagina()
    : A4(modelo(report::Paper::A4)),
      Carta(modelo(report::Paper::Letter)),
      Oficio(modelo(report::Paper::Oficio)),
      Personalizado(modelo(report::Paper::Custom, QSizeF(210, 297)))
{
}

TPagina& TPagina::instancia()
{
    // Built at the first call and handed out by reference, so a change made to a model lasts and
    // reaches every later AjustaPapel.
    static TPagina pagina;
    return pagina;
}

// The name passed in wins over the `pagina` setting of config.ini. A name that matches none of the
// four, or none at all, leaves the report's own sheet as it was.
void AjustaPapel(report::Report& relatorio, const QString& papel)
{
    TPagina& pagina = TPagina::instancia();
    QString nome = papel;
    if (nome.isEmpty() && Arquivos::IniConfig)
        nome = Arquivos::IniConfig->readString(QStringLiteral("relatorios"), QStringLiteral("pagina"));

    // Only the sheet changes; orientation and margins stay as the form set them.
    auto copiaPapel = [&relatorio](const report::PageSetup& m) {
        relatorio.page().paper = m.paper;
        relatorio.page().customSize = m.customSize;
    };
    // The names are compared as written: "carta" is not a paper name.
    if (nome == QLatin1String("A4")) {
        copiaPapel(pagina.A4);
    } else if (nome == QLatin1String("CARTA")) {
        copiaPapel(pagina.Carta);
    } else if (nome == QLatin1String("OFICIO")) {
        copiaPapel(pagina.Oficio);
    } else if (nome == QLatin1String("PERSONALIZADO")) {
        copiaPapel(pagina.Personalizado);
        // Replaces the size just copied from the model with the one in config.ini, read again at
        // each call. Each side has its own default: with only paginalargura=200 set, the sheet is
        // 200 x 297.
        relatorio.page().customSize = QSizeF(medidaMm(QStringLiteral("paginalargura"), 210),
                                             medidaMm(QStringLiteral("paginaaltura"), 297));
    }

    if (relatorio.title.isEmpty())
        relatorio.title = QStringLiteral("Relatório do Morquin");
}

// Turns database errors and standard exceptions into a false result with a reason, so the caller
// needs no handler for them. `erro` may be null; after a success it is emptied, which clears any
// text from an earlier try. The db::Error handler has to stay ahead of the std::exception one, its
// base, or it would never be reached.
bool ExportaPDF(report::Report& relatorio, const QString& arquivo, QString* erro)
{
    QString motivo;
    bool gravou = false;
    try {
        gravou = relatorio.exportPdf(arquivo, &motivo);
    } catch (const db::Error& e) {
        // Laying the form out reads its datasets.
        motivo = e.message();
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    if (erro)
        *erro = gravou ? QString() : motivo;
    return gravou;
}

// ---------------------------------------------------------------- data grids

namespace {

QColor corDBGrid()
{
    // The colour in the user data counts only when that module exists and the colour is valid;
    // otherwise a light grey marks the rows.
    if (TDados* d = Dados(); d && d->CorDBGrid.isValid())
        return d->CorDBGrid;
    return QColor(0xEC, 0xEC, 0xEC);
}

QColor corSelecao(const QPalette& paleta)
{
    // Without a valid colour of the user's own, the selection keeps the highlight colour of the
    // grid's palette.
    if (TDados* d = Dados(); d && d->CorSelecao.isValid())
        return d->CorSelecao;
    return paleta.color(QPalette::Highlight);
}

}  // namespace

// Works out the colours without painting, on a copy, so the caller's option stays untouched.
// Selection or focus comes before striping: a selected row 1 gets the selection colour, an
// ordinary row 1 white and row 0 the grid colour.
QStyleOptionViewItem OpcaoPintaLinhasGrade(const ui::DBGrid& grade, const QStyleOptionViewItem& opcao, int linha)
{
    QStyleOptionViewItem o = opcao;
    QColor fundo;
    QColor letra;
    if (opcao.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        fundo = corSelecao(grade.palette());
        letra = grade.palette().color(QPalette::HighlightedText);
    } else {
        // The grid's row 0 is record number 1, an odd one.
        fundo = (linha % 2 == 0) ? corDBGrid() : QColor(Qt::white);
        letra = QColor(Qt::black);
    }
    o.backgroundBrush = fundo;
    o.palette.setColor(QPalette::Text, letra);
    // Both text roles get the same colour, so the letters do not depend on which role the style
    // picks.
    o.palette.setColor(QPalette::HighlightedText, letra);
    // The brush stands for the selection; the style must not paint its own over it.
    o.state &= ~QStyle::State_Selected;
    // The stripes come from the row number above; the toolkit's own alternate-row flag would be a
    // second source for them.
    o.features &= ~QStyleOptionViewItem::Alternate;
    return o;
}

bool PintaLinhasGrade(ui::DBGrid& grade, QPainter* painter, const QStyleOptionViewItem& opcao, int linha)
{
    const QStyleOptionViewItem o = OpcaoPintaLinhasGrade(grade, opcao, linha);
    // The option's own widget comes first, so the cell is drawn with the style of the widget that
    // asked for it; the grid stands in when none is given.
    const QWidget* w = o.widget ? o.widget : &grade;
    w->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    return true;
}

void LigaPintaLinhasGrade(ui::DBGrid& grade)
{
    // The handler keeps a bare pointer to the grid. That holds because the handler is stored in
    // that same grid and does not outlive it. Assigning it replaces any earlier draw handler.
    ui::DBGrid* g = &grade;
    grade.onDrawColumnCell = [g](QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field*) {
        return PintaLinhasGrade(*g, painter, opcao, linha);
    };
}

// ---------------------------------------------------------------- record-button glyphs

namespace {
// Returns a reference so that one function serves both reading and setting. The local static is
// created at first use, so it does not depend on the order in which globals are initialised.
QString& pastaFigurasDefinida()
{
    static QString pasta;
    return pasta;
}

// The file of the figures folder named `arquivo` in any case: installations
// bring their pictures from systems where "Gravar.bmp" and "gravar.bmp" are
// one file. The exact name when none matches.
QString caminhoFigura(const QString& arquivo)
{
    const QDir pasta(PastaFiguras());
    const QString exato = pasta.filePath(arquivo);
    // The exact name is tried first, which spares listing the folder and decides between two files
    // that differ only in case.
    if (QFileInfo(exato).isFile()) return exato;
    const QStringList nomes = pasta.entryList(QDir::Files);
    for (const QString& nome : nomes)
        if (nome.compare(arquivo, Qt::CaseInsensitive) == 0) return pasta.filePath(nome);
    // Returning a path even without a match lets FiguraMascarada name the expected file in its
    // error.
    return exato;
}
}  // namespace

QString PastaFiguras()
{
    // The folder is looked up at each call, so DefinePastaFiguras affects the pictures loaded
    // after it, and setting an empty text brings back the default folder beside the program.
    if (!pastaFigurasDefinida().isEmpty())
        return pastaFigurasDefinida();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("figuras"));
}

void DefinePastaFiguras(const QString& pasta) { pastaFigurasDefinida() = pasta; }

bool ExisteFigura(const QString& arquivo)
{
    // Uses the same search as the loading, so a file found here under another case is the one
    // FiguraMascarada opens. It does not tell whether the picture can be read.
    return QFileInfo(caminhoFigura(arquivo)).isFile();
}

QPixmap FiguraMascarada(const QString& arquivo)
{
    const QString caminho = caminhoFigura(arquivo);
    const QImage imagem(caminho);
    // A null image means either a missing file or one that cannot be decoded; the check on the
    // path picks the message that fits.
    if (imagem.isNull()) {
        const QString motivo = QFileInfo::exists(caminho)
                                   ? QStringLiteral("Não foi possível ler a figura %1")
                                   : QStringLiteral("Figura não encontrada: %1");
        throw std::runtime_error(motivo.arg(QDir::toNativeSeparators(caminho)).toStdString());
    }
    // Button glyphs have no alpha: the bottom-left pixel's colour is the background.
    QPixmap figura = QPixmap::fromImage(imagem);
    // Image rows count downwards, so in a 16 x 16 picture the pixel sampled is (0, 15). Every
    // pixel of exactly that colour turns transparent, including those inside the drawing; a glyph
    // must therefore not use its background colour for visible parts.
    figura.setMask(figura.createMaskFromColor(imagem.pixelColor(0, imagem.height() - 1), Qt::MaskInColor));
    return figura;
}

QIcon FiguraBotao(const QString& arquivo) { return QIcon(FiguraMascarada(arquivo)); }

void PoeFiguraOpcional(QAbstractButton* botao, const QString& arquivo)
{
    // A missing picture is an accepted case and leaves the button as it is, without a log entry.
    if (!botao || !ExisteFigura(arquivo)) return;
    try {
        ui::setGlyph(botao, FiguraBotao(arquivo));
    } catch (const std::exception& e) {
        // The file exists but could not be used; the window still opens and the reason goes to the
        // log.
        os::logSwallowed(e.what());
    }
}

void CarregaFigurasBotoes(QAbstractButton* primeiro, QAbstractButton* anterior, QAbstractButton* proximo,
                          QAbstractButton* ultimo, QAbstractButton* incluir, QAbstractButton* alterar,
                          QAbstractButton* excluir, QAbstractButton* gravar, QAbstractButton* cancelar)
{
    const std::pair<QAbstractButton*, const char*> botoes[] = {
        {primeiro, "primeiro.bmp"}, {anterior, "menosUm.bmp"}, {proximo, "maisUm.bmp"},
        {ultimo, "ultimo.bmp"},     {incluir, "incluir.bmp"},  {alterar, "alterar.bmp"},
        {excluir, "excluir.bmp"},   {gravar, "gravar.bmp"},    {cancelar, "cancelar.bmp"},
    };
    // Null buttons are skipped without looking for their file, so a window passes only those it
    // has. Unlike PoeFiguraOpcional, a missing picture throws here, and the buttons earlier in the
    // table already have theirs by then.
    for (const auto& [botao, arquivo] : botoes)
        if (botao)
            ui::setGlyph(botao, FiguraBotao(QLatin1String(arquivo)));
}

// ---------------------------------------------------------------- messages

namespace {

struct Autor {
    // Tells an unknown user from one whose name or department is blank.
    bool achado = false;
    QString nome;
    QString depto;
};

Autor leAutor(const QString& codigo)
{
    if (codigo.isEmpty())
        return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOIN keeps a user whose department does not exist; an inner join would report that
    // user as not found.
    q.setSql(QStringList{QStringLiteral("SELECT Usuarios.A_NOME, Depto.NOME AS NOME FROM USUARIOS"),
                         QStringLiteral("LEFT JOIN DEPTO Depto ON (Depto.DEPTO=Usuarios.DEPTO )"),
                         QStringLiteral("WHERE Usuarios.CODIGO=:CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (q.isEmpty())
        return {};
    return {true, q.field(0)->asString(), q.field(1)->asString()};
}

}  // namespace

// Trims the code before the search and the name after it; an empty or unknown code gives an empty
// name.
QString NomeDoUsuario(const QString& codigo) { return leAutor(codigo.trimmed()).nome.trimmed(); }

void MostraAuditoria(const QString& usuarioInclusao, const QString& usuarioAlteracao, const QString& dataInclusao,
                     const QString& dataAlteracao, const QString& ipInclusao, const QString& versaoInclusao,
                     const QString& ipAlteracao, const QString& versaoAlteracao)
{
    // With no user on either side there is nothing to look up; the box is shown before db::abort()
    // so the user learns the reason.
    if (usuarioInclusao.isEmpty() && usuarioAlteracao.isEmpty()) {
        ui::information(QStringLiteral("Sem dados da auditoria do Registro!"));
        db::abort();
    }
    const Autor criador = leAutor(usuarioInclusao);
    const Autor alterador = leAutor(usuarioAlteracao);

    QStringList linhas;
    // A change user selects the long form with both parts. The creator's lines appear only if that
    // user was found, but the address and version of the inclusion are shown regardless.
    if (!usuarioAlteracao.isEmpty()) {
        if (criador.achado)
            linhas << QStringLiteral("Responsável pela inclusão/Geração: ") + usuarioInclusao + QStringLiteral(" - ") +
                          criador.nome
                   << QStringLiteral("Departamento do Usuário: ") + criador.depto
                   << QStringLiteral("Data da inclusão: ") + dataInclusao;
        if (!ipInclusao.isEmpty())
            linhas << QStringLiteral("Ip da máquina de inclusao:") + ipInclusao;
        if (!versaoInclusao.isEmpty())
            linhas << QStringLiteral("Versão na inclusao:") + versaoInclusao;
        linhas << QString()
               << QStringLiteral("Responsável pela ultima alteração: ") + usuarioAlteracao + QStringLiteral(" - ") +
                      alterador.nome
               << QStringLiteral("Departamento do Usuário: ") + alterador.depto
               << QStringLiteral("Data da alteração: ") + dataAlteracao;
        if (!ipAlteracao.isEmpty())
            linhas << QStringLiteral("Ip da máquina da alteração:") + ipAlteracao;
        if (!versaoAlteracao.isEmpty())
            linhas << QStringLiteral("Versão na alteração:") + versaoAlteracao;
    } else if (usuarioInclusao != QLatin1String("0")) {
        // Reached when nobody changed the record. An unknown creator still appears by code, with
        // name and department blank; code "0" goes to the branch without authorship instead.
        linhas << QStringLiteral("Responsável pela inclusão: ") + usuarioInclusao + QStringLiteral(" - ") + criador.nome
               << QStringLiteral("Departamento do Usuário: ") + criador.depto
               << QStringLiteral("Data da inclusão: ") + dataInclusao;
        if (!ipInclusao.isEmpty())
            linhas << QStringLiteral("Ip da máquina da inclusao:") + ipInclusao;
        if (!versaoInclusao.isEmpty())
            linhas << QStringLiteral("Versão na inclusao:") + versaoInclusao;
    } else {
        linhas << QStringLiteral("Nenhuma Informação Disponível sobre autoria da informação");
    }
    ui::information(linhas.join(QLatin1Char('\r')));
}

void ExibeMensagem(const QString& texto, int tipo)
{
    // Only 1 and 2 have a kind of their own; any other number, 0 included, shows as an error.
    const ui::MsgKind tipoCaixa = tipo == 1   ? ui::MsgKind::Information
                                  : tipo == 2 ? ui::MsgKind::Warning
                                              : ui::MsgKind::Error;
    ui::showMessage(tipoCaixa, texto, ui::Buttons::Ok);
}

void LigaCaixa(ui::DBEdit* caixa, db::DataSource* fonte, const QString& coluna)
{
    caixa->setDataSource(fonte);
    caixa->setDataField(coluna);
    // The column's name alone decides whether the box gets the telephone mask.
    if (core::ColunaDeTelefone(coluna)) caixa->setEditMaskFor(core::MascaraTelefone);
}

void TraduzDialogos()
{
    ui::DialogTexts& t = ui::dialogTexts();
    t.information = QStringLiteral("Informação");
    t.warning = QStringLiteral("Atenção");
    t.error = QStringLiteral("Erro");
    t.confirmation = QStringLiteral("Confirme");
    t.yes = QStringLiteral("&Sim");
    t.no = QStringLiteral("&Não");
    t.ok = QStringLiteral("&Ok");
    t.cancel = QStringLiteral("&Cancelar");
    t.help = QStringLiteral("&Ajuda");
    t.abort = QStringLiteral("&Abortar");
    t.retry = QStringLiteral("&Repetir");
    t.ignore = QStringLiteral("&Ignorar");
    // The letter after & is the keyboard shortcut; placing it before the second letter leaves N to
    // the plain "No" button.
    t.noToAll = QStringLiteral("N&ão para Tudo");
    t.yesToAll = QStringLiteral("Sim para &Tudo");
    t.close = QStringLiteral("&Fechar");
    // The toolkit's own dialogs (files, printing) speak Portuguese too.
    ui::loadToolkitTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::setStandardButtonTexts(true);

    db::Texts& d = db::texts();
    d.requiredField = QStringLiteral("Campo '%s' deve possuir um valor");
    d.recordNotFound = QStringLiteral("Registro não encontrado");
}

void AbreAjuda(const QString&) {}

// ---------------------------------------------------------------- program catalogue

namespace {

bool catalogavel(const QAction* a)
{
    // Some menus mark a separator by the text "-" rather than by the flag, so both are tested. An
    // action without the tag property reads as 0 and is catalogued; a nonzero tag keeps it out.
    return !a->isSeparator() && a->text() != QLatin1String("-") && a->property(PropriedadeTag).toInt() == 0;
}

// Adds one row and deals with its failure here, so one refused entry does not stop MapeiaMenu from
// adding the rest. Each failure path cancels the pending row, leaving the dataset ready for the
// next append.
void incluiPrograma(db::DataSet& programa, const QAction* item, int horizontal, int vertical, int submenu)
{
    try {
        programa.append();
        programa.fieldByName(QStringLiteral("MENUHORIZONTAL"))->setValue(horizontal);
        programa.fieldByName(QStringLiteral("MENUVERTICAL"))->setValue(vertical);
        programa.fieldByName(QStringLiteral("SUBMENU"))->setValue(submenu);
        programa.fieldByName(QStringLiteral("RELATORIO"))->setAsString(QStringLiteral("F"));
        // The & marks are removed before the cut, so they do not use up any of the 46 characters
        // kept.
        programa.fieldByName(QStringLiteral("PROGRAMA"))
            ->setAsString(core::RetiraTodosEComercial(item->text()).left(46));
        programa.post();
    } catch (const db::Abort&) {
        // A rule refused the row and said why.
        programa.cancel();
    } catch (const std::exception& e) {
        const QString texto =
            dynamic_cast<const db::Error*>(&e) ? static_cast<const db::Error&>(e).message() : QString::fromUtf8(e.what());
        ui::warning(QStringLiteral("Erro  ") + texto + QStringLiteral("   ao Criar acesso:") + item->text());
        programa.cancel();
    }
}

}  // namespace

// Rebuilds the catalogue from the menu as it stands: old form entries are deleted, then two levels
// below the bar are walked and added again. The bar's own entries only give the horizontal number
// and get no row. Without a menu passed in, the main window's is used, and having neither throws.
QString MapeiaMenu(QMenuBar* menu)
{
    if (!menu)
        if (ui::MainFrame* principal = ui::MainFrame::find()) menu = principal->menuBar();
    if (!menu)
        throw std::runtime_error("Menu principal não encontrado");
    db::DataSet& programa = *DadosUsuarios()->Programa;

    const QString todos = QStringLiteral("WHERE (1=1)");
    if (programa.sql().value(1) != todos) {
        programa.close();
        programa.setSqlLine(1, todos);
    }
    if (!programa.active())
        programa.open();

    // Form entries go; permission entries ("P") stay. The keys are taken
    // first because every deletion reopens the dataset.
    QStringList formularios;
    for (programa.first(); !programa.eof(); programa.next())
        if (programa.fieldByName(QStringLiteral("RELATORIO"))->asString() != QLatin1String("P"))
            formularios << programa.fieldByName(QStringLiteral("PROGRAMA"))->asString();
    // A name that occurs twice is in the list twice, and each pass removes one row; a name no
    // longer found is skipped.
    for (const QString& nome : formularios)
        if (programa.locate(QStringLiteral("PROGRAMA"), {nome}))
            programa.remove();

    const QList<QAction*> topo = menu->actions();
    for (int i = 0; i < topo.size(); ++i) {
        topo[i]->setEnabled(true);
        const QMenu* menuI = topo[i]->menu();
        if (!menuI)
            continue;
        const QList<QAction*> itens = menuI->actions();
        for (int j = 0; j < itens.size(); ++j) {
            // Positions count every action, separators too: after one item and a separator, the
            // next item is number 2. Submenu -1 marks an entry directly in a top menu, so the
            // second sub-item of the first item in the third menu is stored as 2, 0, 1. An item
            // that opens a submenu gets its own row as well as those of its children.
            if (catalogavel(itens[j]))
                incluiPrograma(programa, itens[j], i, j, -1);
            itens[j]->setEnabled(true);
            const QMenu* menuJ = itens[j]->menu();
            if (!menuJ)
                continue;
            const QList<QAction*> subitens = menuJ->actions();
            for (int k = 0; k < subitens.size(); ++k)
                if (catalogavel(subitens[k]))
                    incluiPrograma(programa, subitens[k], i, j, k);
        }
    }
    return QStringLiteral("Menu Gerado com Sucesso!");
}

// ---------------------------------------------------------------- reminders

void LembreteAniversariantes(const QDate& hoje)
{
    // Only day and month are compared, so the year of birth plays no part and someone born on 29
    // February appears only in leap years. Users without a birth date never match, and the inner
    // join leaves out those whose department does not exist.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{
        QStringLiteral("select U.A_NOME, D.NOME FROM USUARIOS U"),
        QStringLiteral("INNER JOIN DEPTO D ON (D.Depto=U.Depto )"),
        QStringLiteral("WHERE ( extract(day from U.NASCIMENTO)=:DIA AND extract(month from U.NASCIMENTO)=:MES) "
                       "AND U.ATIVO='S' ")});
    q.setParam(QStringLiteral("DIA"), hoje.day());
    q.setParam(QStringLiteral("MES"), hoje.month());
    q.open();
    // With no birthday today, no box appears at all.
    if (q.isEmpty())
        return;
    QString texto = QStringLiteral("Lembrete! Aniversariantes na data de hoje!\rUsuários do Sistema:\r");
    for (q.first(); !q.eof(); q.next())
        texto += q.field(0)->asString() + QStringLiteral("\rDepartamento: ") + q.field(1)->asString() +
                 QLatin1Char('\r');
    // The login window has just closed: let the main window draw before the box.
    if (ui::MainFrame* principal = ui::MainFrame::find()) principal->repaint();
    ui::information(texto);
}
