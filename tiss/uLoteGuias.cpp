// The guide batch: the frame every batch message shares (header, the
// provider-to-insurer body, the guide lot, the epilogue with the hash, the
// final name and the validation) and the writers of the SP/SADT,
// consultation, hospitalisation summary and fees guides.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QXmlStreamWriter>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// An empty date gives an empty text, so a caller that writes the element regardless sends it out
// without content. Callers that must leave the element out ask loteDatado first.
QString loteData(const QDateTime& d) { return formataData(d).trimmed(); }
QString loteHora(const QDateTime& d) { return formataHora(d).trimmed(); }
// Serves the time fields too, since they are held as date-times: 08:30 on the zero date counts as
// filled, while 00:00 on the zero date counts as empty.
bool loteDatado(const QDateTime& d) { return !dataVazia(d); }
// For numbers that must go out without accents. Accents go first and the trim last, so the result
// has no outer blanks even when the input had them.
QString lotePlano(const QString& v) { return tiraAcentos(v).trimmed(); }
// The trim inside lotePlano has to come before the padding, because blanks would count towards the
// six characters: " 1234" becomes "001234". A number longer than six characters is not cut.
QString loteANS(const QString& v) { return zerosEsquerda(lotePlano(v), 6); }

// Used by geraRodape to tell a lot written twice from a different lot that holds the same name. A
// file that cannot be opened counts as different, so a doubt never leads to a file being removed.
bool loteMesmoConteudo(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    // The sizes are compared first, so two files of different length are told apart without
    // reading them. Files of equal size are both read whole into memory.
    return fa.size() == fb.size() && fa.readAll() == fb.readAll();
}

}  // namespace

// How an executed procedure's optional values are written: the three guides
// differ only in these.
struct ZAruvEDE::RegraProcedimento {
    // The guides fill this structure by position, as in {false, true, true, true, true}. Moving or
    // inserting a field changes what those lists mean without any complaint from the compiler,
    // because every field is a bool.
    bool dataSempre;          // dataExecucao written even when empty
    bool quantidadeSempre;    // else only when positive
    // This flag and the two after it are handed to geraOpcionalPositivo as its `sempre`: false
    // leaves out an amount that is zero or negative.
    bool reducaoSempre;
    bool unitarioSempre;
    bool totalSempre;
};

// ---------------------------------------------------------------- formats

QString ZAruvEDE::decimalTISS(double valor, int casas) const
{
    // The amounts are currency of four decimals: taken to those first, so
    // that 1.005 rounds as the cents it stands for.
    const long long decimos = std::llround(valor * 10000.0);
    // How many ten-thousandths make one unit of the last place written: 100 for two places, 1 for
    // four. The method works for `casas` from 0 to 4, as the value holds no finer digits than
    // that.
    long long escala = 1;
    for (int i = casas; i < 4; ++i) escala *= 10;
    // Rounding is done on the absolute value so that a half moves away from zero for both signs;
    // the sign is put back separately below.
    const long long absoluto = std::llabs(decimos);
    // Adding half a unit before the integer division rounds to the nearest. With two places, 1.005
    // is 10050, and (10050 + 50) / 100 gives 101, written as 1.01; 12.3449 is 123449 and gives
    // 1234, written as 12.34.
    const long long arredondado = (absoluto + escala / 2) / escala;
    // Splits the rounded number into its whole and fraction parts: with two places it is 100, so
    // 1234 becomes 12 and 34.
    long long unidade = 1;
    for (int i = 0; i < casas; ++i) unidade *= 10;
    // The digits made in place: a lot writes three amounts per procedure.
    char inteiro[24];
    qsizetype n = 0;
    // The sign is written by hand because the whole part alone would lose it: -0.50 has a whole
    // part of 0. A value that rounds to nothing gets no sign, so -0.004 is written as 0.00 and not
    // as -0.00.
    if (decimos < 0 && arredondado != 0) inteiro[n++] = '-';
    // to_chars writes no terminating zero; n becomes the length including the sign, and the texts
    // below are built from that length.
    n = std::to_chars(inteiro + n, inteiro + sizeof inteiro, arredondado / unidade).ptr - inteiro;
    if (casas <= 0) return QString::fromLatin1(inteiro, n);
    char fracao[20];
    long long resto = arredondado % unidade;
    // Filled from the last digit backwards so that leading zeros stay: for 1.05 the remainder 5
    // gives "05", not "5".
    for (int d = casas - 1; d >= 0; --d) fracao[d] = char('0' + resto % 10), resto /= 10;
    // With m_cfgAplicada set the separator is a point whatever the workstation uses; otherwise it
    // is the one of the default locale. Amounts meant for a message therefore depend on that flag
    // being set when they are formatted.
    const QChar separador = m_cfgAplicada ? QLatin1Char('.') : QLocale().decimalPoint().at(0);
    QString texto;
    texto.reserve(n + 1 + casas);
    texto += QLatin1StringView(inteiro, n);
    texto += separador;
    texto += QLatin1StringView(fracao, casas);
    return texto;
}

void ZAruvEDE::geraOpcionalPositivo(int nivel, const QString& nome, double valor, bool sempre, int casas)
{
    if (sempre || valor > 0) xmlElemento(nivel, nome, decimalTISS(valor, casas));
}

// Writes an element whose tags carry a blank before the closing bracket, as in "<ans:atendimentoRN
// >". It builds the line itself, so the namespace prefix, the indentation, the escaping and the
// line end that it needs are all put together here.
void ZAruvEDE::xmlElementoEspacado(int nivel, const QString& nome, const QString& valor)
{
    // This line goes straight to gravaXML, so whatever the other xml calls still hold has to go
    // out first; otherwise the element could land ahead of the parent that was opened before it.
    xmlDescarrega();
    const QString tag = QStringLiteral("ans:") + nome;
    // Two blanks per level, so level 6 is indented by twelve. The value is escaped because a bare
    // "&" or "<" would break the document.
    QString linha = QString(2 * nivel, QLatin1Char(' ')) + QLatin1Char('<') + tag + QStringLiteral(" >")
                    + valor.toHtmlEscaped() + QStringLiteral("</") + tag + QStringLiteral(" >\r\n");
    gravaXML(linha, ModoGravacao::Acrescenta, false);
}

// ---------------------------------------------------------------- frame

void ZAruvEDE::geraCabecalho()
{
    // The final name of this component's previous lot is not a name the
    // caller chose: a new lot gets a working name of its own instead of
    // writing over the one finished before.
    if (!m_nomeFinalAnterior.isEmpty() && FXMLConfig->fileName() == m_nomeFinalAnterior)
        FXMLConfig->setFileName(QString());
    // Taken before the root is opened, because by the time geraRodape runs fileName() holds the
    // working name and no longer shows whether the caller chose one. geraRodape renames the file
    // only when this is true. A name made of blanks counts as none.
    m_nomeGerado = FXMLConfig->fileName().trimmed().isEmpty();
    // Any other encoding text, the empty one included, leaves this false.
    const bool utf8 = FXMLConfig->encoding().trimmed().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
    try {
        // An aborted write is turned into a std::runtime_error with the same message, after the
        // started message has been discarded. Other exceptions pass through this handler
        // untouched.
        abreRaizMensagemTISS(utf8);
    } catch (const AbortGravacao& e) {
        descartaMensagem();
        throw std::runtime_error(e.mensagem().toStdString());
    }
    // Comes after the root is open, so a failure there leaves no regional setting changed. The
    // counterpart is restauraCFGRegional in geraRodape; a message that is started has to reach the
    // epilogue for it to run.
    aplicaCFGRegional();
    geraCabecalhoTransacao(1, FMensagemTISS->cabecalho, false, false);
}

// Leaves its element open for the body of the message; fechaPrestadorParaOperadora must close it
// before geraRodape writes the epilogue at the same level.
void ZAruvEDE::abrePrestadorParaOperadora()
{
    xmlAbre(1, QStringLiteral("prestadorParaOperadora"));
    xmlDescarrega();
}

// xmlFecha takes no element name, so what gets closed depends purely on the order of calls.
// Whatever was opened inside the body has to be closed by now.
void ZAruvEDE::fechaPrestadorParaOperadora()
{
    xmlFecha();
    xmlDescarrega();
}

// Gate that each guide passes before its first tag is written. It throws when the lot is full,
// when the guide is of another type than the first one, or when `unico` is set and the lot already
// has one of that type. A refusal changes neither the count nor the type, so the lot can go on or
// be closed.
void ZAruvEDE::guiaDoLote(const QString& tipo, bool unico)
{
    // The schema takes at most 100 guides in a lot: the next one is refused
    // before anything of it is written, so the lot so far can still be
    // closed whole and the rest sent in another lot.
    if (m_guiasLote >= kMaximoGuiasLote)
        throw std::runtime_error(QStringLiteral("Um lote de guias TISS leva no máximo %1 guias: a guia %2 não foi escrita. "
                                                "Feche este lote e envie as demais em outro lote.")
                                     .arg(kMaximoGuiasLote)
                                     .arg(m_guiasLote + 1)
                                     .toStdString());
    // The first guide settles the type of the lot; abreLoteGuias empties it again for the next
    // lot.
    if (m_tipoGuiaLote.isEmpty()) m_tipoGuiaLote = tipo;
    else if (unico && m_tipoGuiaLote == tipo)
        throw std::runtime_error(QStringLiteral("Um lote de anexos TISS leva um só %1. Envie o outro em outro lote.")
                                     .arg(tipo)
                                     .toStdString());
    else if (m_tipoGuiaLote != tipo)
        throw std::runtime_error(QStringLiteral("Um lote de guias TISS leva guias de um só tipo: este lote tem %1 e não pode "
                                                "receber %2. Envie a guia em outro lote.")
                                     .arg(m_tipoGuiaLote, tipo)
                                     .toStdString());
    // Counted after the checks have passed: with 99 guides in the lot the hundredth is accepted
    // and makes the count 100, and the next call is refused as number 101.
    ++m_guiasLote;
    marcaInicioGuia();
}

// Opens three nested elements and leaves them open for the guides: prestadorParaOperadora,
// loteGuias and guiasTISS. geraCabecalho comes before it and fechaLoteGuias after the last guide.
void ZAruvEDE::abreLoteGuias()
{
    // Type and count belong to one lot. Without this reset a second lot from the same object would
    // inherit the limit and the guide type of the previous one.
    m_tipoGuiaLote.clear();
    m_guiasLote = 0;
    abrePrestadorParaOperadora();
    xmlAbre(2, QStringLiteral("loteGuias"));
    xmlElemento(3, QStringLiteral("numeroLote"), lotePlano(FMensagemTISS->prestadorParaOperadora.loteGuias.numeroLote));
    xmlAbre(3, QStringLiteral("guiasTISS"));
    xmlDescarrega();
}

// Closes in reverse order what abreLoteGuias opened: guiasTISS, then loteGuias, then the body. A
// guide still open at this point would shift each of these closings by one level.
void ZAruvEDE::fechaLoteGuias()
{
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
    fechaPrestadorParaOperadora();
}

// Ends the message in a fixed order: hash, epilogue, closing of the file, final name, validation,
// and last the report of a name conflict. Everything after fechaMensagem works on the finished
// file.
void ZAruvEDE::geraRodape()
{
    // The hash has to cover the whole body, so pending output is written before it is asked for.
    xmlDescarrega();
    // Taken before the epilogue exists. The epilogue adds just markup and the hash's own content,
    // which the hash does not cover, so writing it afterwards leaves the value right.
    const QString hash = hashMensagem();
    xmlAbre(1, QStringLiteral("epilogo"));
    xmlElemento(2, QStringLiteral("hash"), hash);
    xmlFecha();
    // The file is closed before it is compared, renamed and validated; an open handle could block
    // the rename on Windows, and unwritten bytes would be missing from the comparison.
    fechaMensagem();
    FXMLHash = hash;
    restauraCFGRegional();

    QString conflito;
    // A name chosen by the caller is kept as it is; the renaming below is for working names alone.
    if (m_nomeGerado) {
        const TprestadorParaOperadora& corpo = FMensagemTISS->prestadorParaOperadora;
        // The guide lot's number, else the appeal's, as held.
        const QString lote = corpo.loteGuias.numeroLote.trimmed().isEmpty() ? corpo.recursoGlosa.guiaRecursoGlosa.numeroLote
                                                                            : corpo.loteGuias.numeroLote;
        QString pasta = FXMLConfig->pastaSaida().trimmed();
        // Without an output folder the lot goes to a TISS folder inside the user's documents. The
        // folder is created when it does not exist yet.
        if (pasta.isEmpty())
            pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("TISS"));
        QDir().mkpath(pasta);
        const QString trabalho = FXMLConfig->fileName();
        // Lot "123" gives "000000000123_", then the 32 digits of the hash and ".xml". The hash in
        // the name gives lots with the same number but different contents different names.
        const QString final = QDir(pasta).filePath(zerosEsquerda(lote, 12) + QLatin1Char('_') + hash + QStringLiteral(".xml"));
        // Three outcomes follow: the same file is already there, the name is free and the rename
        // works, or the lot keeps its working name. In each of them fileName() ends up naming the
        // file that holds the lot, and the validation relies on that.
        if (QFileInfo::exists(final) && loteMesmoConteudo(final, trabalho)) {
            // The same lot written again: one file is enough.
            QFile::remove(trabalho);
            FXMLConfig->setFileName(final);
        } else if (!QFileInfo::exists(final) && QFile::rename(trabalho, final)) {
            FXMLConfig->setFileName(final);
        } else {
            // A different file holds the name: it is left alone and the lot
            // stays beside it under its working name.
            const QString guardado = QDir(pasta).filePath(QFileInfo(trabalho).fileName());
            // The copy is a second attempt for when the rename fails, and it leaves the working
            // file where it was. If both fail the configured name is not touched, so the message
            // below still names the place where the lot really is.
            if (QFile::rename(trabalho, guardado) || QFile::copy(trabalho, guardado)) FXMLConfig->setFileName(guardado);
            // Kept in a variable instead of being thrown here, so that the lot is still validated
            // and its result shown before the caller hears of the conflict.
            conflito = QStringLiteral("Já existe outro arquivo com o nome do lote: %1. O lote gerado foi gravado em %2.")
                           .arg(QDir::toNativeSeparators(final), QDir::toNativeSeparators(FXMLConfig->fileName()));
        }
        // Remembered so that the next geraCabecalho recognises this name as one made here and does
        // not write the new lot over this file. The name kept after a conflict is remembered as
        // well.
        m_nomeFinalAnterior = FXMLConfig->fileName();
    }

    QString pastaXsd = FXMLConfig->xsdLocation().trimmed();
    // The schemas are looked for beside the program when no folder is configured.
    if (pastaXsd.isEmpty()) pastaXsd = QCoreApplication::applicationDirPath();
    if (!pastaXsd.endsWith(QLatin1Char('/'))) pastaXsd += QLatin1Char('/');
    // Validates the file under its final name, against the schema whose name is built from the
    // configured version.
    const QString resultado =
        validaXMLTISS(FXMLConfig->fileName(), pastaXsd, nomeEnum(FXMLConfig->versionXSD()), FXMLConfig->schemaLocation());
    const bool valido = resultado.trimmed().toLower() == QLatin1String("ok");
    // Empty when the message is valid, otherwise one entry per line of the description. The pair
    // "\r\n" stands first in the pattern so that it counts as a single break and leaves no empty
    // entry in between.
    FMensagemErro = valido ? QStringList() : resultado.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    mostraValidacao(QStringLiteral("TISS"), resultado);
    // Thrown last: when the caller catches this, the file is complete and closed, FMensagemErro is
    // filled and the validation has been shown. It reports where the lot was put, not that the lot
    // was lost.
    if (!conflito.isEmpty()) throw std::runtime_error(conflito.toStdString());
}

// ---------------------------------------------------------------- shared blocks

void ZAruvEDE::geraMembroEquipe(int nivel, const TidentEquipe& e, bool grauSempre)
{
    // With `grauSempre` the element goes out even when empty; without it, an empty degree is left
    // out.
    if (grauSempre) xmlElemento(nivel, QStringLiteral("grauPart"), e.grauPart.trimmed());
    else if (!e.grauPart.isEmpty()) xmlElemento(nivel, QStringLiteral("grauPart"), e.grauPart.trimmed());
    xmlAbre(nivel, QStringLiteral("codProfissional"));
    // The element name depends on the data: identificacao() returns the name together with the
    // value, and both have to be used as a pair.
    const IdentificacaoXML id = e.identificacao();
    xmlElemento(nivel + 1, id.elemento, id.valor);
    xmlFecha();
    xmlElemento(nivel, QStringLiteral("nomeProf"), formatoMaiusculo(e.nomeProf));
    xmlElemento(nivel, QStringLiteral("conselho"), e.conselho.trimmed());
    xmlElemento(nivel, QStringLiteral("numeroConselhoProfissional"), e.numeroConselhoProfissional.trimmed());
    // The state goes out as its IBGE code, "35" for SP; a text that is not a known state passes
    // through trimmed, in capitals and without accents.
    xmlElemento(nivel, QStringLiteral("UF"), codigoUFIBGE(e.UF).toUpper());
    xmlElemento(nivel, QStringLiteral("CBOS"), e.CBOS.trimmed());
}

// Writes the contents of one procedure for three guides, with `regra` deciding which empty values
// still appear. The elements come out in the order of the calls, so moving a line changes the
// file. The surrounding element stays open, which lets the team or the professionals be written
// after it.
void ZAruvEDE::geraProcedimentoExecutado(int nivel, const TprocedimentoExecutadoBase& p, const RegraProcedimento& regra)
{
    if (desde304()) xmlElemento(nivel, QStringLiteral("sequencialItem"), QString::number(p.sequencialItem));
    // An empty date with dataSempre gives an element without content; without dataSempre the
    // element is left out.
    if (regra.dataSempre || loteDatado(p.dataExecucao)) xmlElemento(nivel, QStringLiteral("dataExecucao"), loteData(p.dataExecucao));
    if (loteDatado(p.horaInicial)) xmlElemento(nivel, QStringLiteral("horaInicial"), loteHora(p.horaInicial));
    if (loteDatado(p.horaFinal)) xmlElemento(nivel, QStringLiteral("horaFinal"), loteHora(p.horaFinal));
    xmlAbre(nivel, QStringLiteral("procedimento"));
    xmlElemento(nivel + 1, QStringLiteral("codigoTabela"), p.procedimento.codigoTabela.trimmed());
    xmlElemento(nivel + 1, QStringLiteral("codigoProcedimento"), p.procedimento.codigoProcedimento.trimmed());
    xmlElemento(nivel + 1, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(p.procedimento.descricaoProcedimento));
    xmlFecha();
    // A zero or negative quantity is left out unless the guide's rule asks for it in any case.
    if (regra.quantidadeSempre || p.quantidadeExecutada > 0)
        xmlElemento(nivel, QStringLiteral("quantidadeExecutada"), QString::number(p.quantidadeExecutada));
    xmlElementoOpcional(nivel, QStringLiteral("viaAcesso"), p.viaAcesso.trimmed());
    xmlElementoOpcional(nivel, QStringLiteral("tecnicaUtilizada"), p.tecnicaUtilizada.trimmed());
    geraOpcionalPositivo(nivel, QStringLiteral("reducaoAcrescimo"), p.reducaoAcrescimo, regra.reducaoSempre);
    geraOpcionalPositivo(nivel, QStringLiteral("valorUnitario"), p.valorUnitario, regra.unitarioSempre);
    geraOpcionalPositivo(nivel, QStringLiteral("valorTotal"), p.valorTotal, regra.totalSempre);
    xmlDescarrega();
}

// Writes one expense, opening and closing its own element, so it can be called once per item.
// `casasQuantidade` sets the places of the quantity alone: 1.5 is written as 1.50 with 2 and as
// 1.5000 with 4. The amounts have two places in both cases.
void ZAruvEDE::geraDespesa(int nivel, const ToutrasDespesas& d, int casasQuantidade, bool itemVinculado)
{
    const TprocedimentoExecutadoOutras& s = d.servicosExecutados;
    const bool v304 = desde304();
    xmlAbre(nivel, QStringLiteral("despesa"));
    // The item number appears from the version that desde304() tests for onwards, just as
    // itemVinculado below needs that version.
    if (v304) xmlElemento(nivel + 1, QStringLiteral("sequencialItem"), QString::number(d.sequencialItem));
    xmlElemento(nivel + 1, QStringLiteral("codigoDespesa"), d.codigoDespesa.trimmed());
    xmlAbre(nivel + 1, QStringLiteral("servicosExecutados"));
    const int n = nivel + 2;
    xmlElemento(n, QStringLiteral("dataExecucao"), loteData(s.dataExecucao));
    if (loteDatado(s.horaInicial)) xmlElemento(n, QStringLiteral("horaInicial"), loteHora(s.horaInicial));
    if (loteDatado(s.horaFinal)) xmlElemento(n, QStringLiteral("horaFinal"), loteHora(s.horaFinal));
    xmlElemento(n, QStringLiteral("codigoTabela"), s.codigoTabela.trimmed());
    xmlElemento(n, QStringLiteral("codigoProcedimento"), s.codigoProcedimento.trimmed());
    xmlElemento(n, QStringLiteral("quantidadeExecutada"), decimalTISS(s.quantidadeExecutada, casasQuantidade));
    xmlElemento(n, QStringLiteral("unidadeMedida"), s.unidadeMedida.trimmed());
    xmlElemento(n, QStringLiteral("reducaoAcrescimo"), decimalTISS(s.reducaoAcrescimo, 2));
    xmlElemento(n, QStringLiteral("valorUnitario"), decimalTISS(s.valorUnitario, 2));
    xmlElemento(n, QStringLiteral("valorTotal"), decimalTISS(s.valorTotal, 2));
    xmlElementoOpcional(n, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(s.descricaoProcedimento));
    xmlElementoOpcional(n, QStringLiteral("registroANVISA"), formatoMaiusculo(s.registroANVISA));
    // Version 3.02.02 takes up to 30 characters here and the others 60. The cut is made after the
    // conversion to capitals, so the limit applies to the text as it is written.
    const int limite = FXMLConfig->versionXSD() == TversionXSD::v3_02_02 ? 30 : 60;
    xmlElementoOpcional(n, QStringLiteral("codigoRefFabricante"), formatoMaiusculo(s.codigoRefFabricante).left(limite));
    xmlElementoOpcional(n, QStringLiteral("autorizacaoFuncionamento"), formatoMaiusculo(s.autorizacaoFuncionamento));
    xmlFecha();
    // Three conditions must hold: the guide supports links, the version has the element, and the
    // number is positive. Zero means that the item is linked to none.
    if (itemVinculado && v304 && d.itemVinculado > 0)
        xmlElemento(nivel + 1, QStringLiteral("itemVinculado"), QString::number(d.itemVinculado));
    xmlFecha();
    xmlDescarrega();
}

// The partial totals are written when positive, or in any case with `qualquerValor`; the general
// total is always written. Nothing is added up here: the amounts go out as the message holds them.
void ZAruvEDE::geraValorTotal(int nivel, const TguiaValorTotal& v, bool qualquerValor)
{
    xmlAbre(nivel, QStringLiteral("valorTotal"));
    const int n = nivel + 1;
    geraOpcionalPositivo(n, QStringLiteral("valorProcedimentos"), v.valorProcedimentos, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorDiarias"), v.valorDiarias, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorTaxasAlugueis"), v.valorTaxasAlugueis, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorMateriais"), v.valorMateriais, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorMedicamentos"), v.valorMedicamentos, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorOPME"), v.valorOPME, qualquerValor);
    geraOpcionalPositivo(n, QStringLiteral("valorGasesMedicinais"), v.valorGasesMedicinais, qualquerValor);
    xmlElemento(n, QStringLiteral("valorTotalGeral"), decimalTISS(v.valorTotalGeral, 2));
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- SP/SADT guide

namespace {
// The message holds a single record for the SP/SADT guide, and the writers below read it when they
// are called. For the next procedure, expense or guide the caller fills the same record again
// between the calls.
const TguiaSP_SADT& loteSADT(TmensagemTISS& m) { return m.prestadorParaOperadora.loteGuias.guiasTISS.guiaSP_SADT; }
}  // namespace

// guiaDoLote goes first because it may throw: a refused guide then leaves no open tag behind. The
// element stays open until fechaGuiaSADT, and the sections are to be called in between, in the
// order in which they should appear.
void ZAruvEDE::abreGuiaSADT()
{
    guiaDoLote(QStringLiteral("guiaSP-SADT"));
    xmlAbre(4, QStringLiteral("guiaSP-SADT"));
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoSADT()
{
    const TcabecalhoGuia& c = loteSADT(*FMensagemTISS).cabecalhoGuia;
    xmlAbre(5, QStringLiteral("cabecalhoGuia"));
    xmlElemento(6, QStringLiteral("registroANS"), loteANS(c.registroANS));
    // Accents are removed from this number and from the main guide's, whereas the other guides in
    // the lot just trim it.
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), lotePlano(c.numeroGuiaPrestador));
    xmlElementoOpcional(6, QStringLiteral("guiaPrincipal"), lotePlano(c.guiaPrincipal));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraAutorizacaoSADT()
{
    const TdadosAutorizacaoSADT& a = loteSADT(*FMensagemTISS).dadosAutorizacao;
    // The block is left out when these four are empty; one of them filled is enough for it to be
    // written. The dates are judged by loteDatado, so the zero date counts as empty.
    if (a.numeroGuiaOperadora.trimmed().isEmpty() && !loteDatado(a.dataAutorizacao) && a.senha.trimmed().isEmpty()
        && !loteDatado(a.dataValidadeSenha))
        return;
    xmlAbre(5, QStringLiteral("dadosAutorizacao"));
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), a.numeroGuiaOperadora.trimmed());
    xmlElemento(6, QStringLiteral("dataAutorizacao"), loteData(a.dataAutorizacao));
    xmlElementoOpcional(6, QStringLiteral("senha"), a.senha.trimmed());
    if (loteDatado(a.dataValidadeSenha)) xmlElemento(6, QStringLiteral("dataValidadeSenha"), loteData(a.dataValidadeSenha));
    if (desde304()) {
        xmlElementoOpcional(6, QStringLiteral("ausenciaCodValidacao"), a.ausenciaCodValidacao.trimmed());
        xmlElementoOpcional(6, QStringLiteral("codValidacao"), a.codValidacao.trimmed());
    }
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiarioSADT()
{
    // The last argument is true here and false in the consultation and the hospitalisation summary
    // guides.
    geraBeneficiario(5, loteSADT(*FMensagemTISS).dadosBeneficiario, true);
}

// The contracted party and the professional each get a wrapper of their own, closed before the
// next begins; the last xmlFecha closes dadosSolicitante.
void ZAruvEDE::geraSolicitanteSADT()
{
    const TdadosSolicitante& d = loteSADT(*FMensagemTISS).dadosSolicitante;
    xmlAbre(5, QStringLiteral("dadosSolicitante"));
    xmlAbre(6, QStringLiteral("contratadoSolicitante"));
    geraContratado(7, d.contratadoSolicitante);
    xmlFecha();
    xmlAbre(6, QStringLiteral("profissionalSolicitante"));
    geraProfissional(7, d.profissionalSolicitante);
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraDadosSolicitacaoSADT()
{
    const TdadosSolicitacao& d = loteSADT(*FMensagemTISS).dadosSolicitacao;
    xmlAbre(5, QStringLiteral("dadosSolicitacao"));
    if (loteDatado(d.dataSolicitacao)) xmlElemento(6, QStringLiteral("dataSolicitacao"), loteData(d.dataSolicitacao));
    xmlElemento(6, QStringLiteral("caraterAtendimento"), d.caraterAtendimento.trimmed());
    xmlElementoOpcional(6, QStringLiteral("indicacaoClinica"), formatoMaiusculo(d.indicacaoClinica));
    xmlFecha();
    xmlDescarrega();
}

// Name and identification sit inside contratadoExecutante, and CNES after it, one level up. The
// consultation guide has CNES inside the element instead, so the two routines are not
// interchangeable.
void ZAruvEDE::geraDadosExecutanteSADT()
{
    const TdadosExecutante& e = loteSADT(*FMensagemTISS).dadosExecutante;
    xmlAbre(5, QStringLiteral("dadosExecutante"));
    xmlAbre(6, QStringLiteral("contratadoExecutante"));
    const IdentificacaoXML id = e.identificacao();
    xmlElemento(7, id.elemento, id.valor);
    xmlElemento(7, QStringLiteral("nomeContratado"), formatoMaiusculo(e.nomeContratado));
    xmlFecha();
    xmlElemento(6, QStringLiteral("CNES"), e.CNES.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraDadosAtendimentoSADT()
{
    const TdadosAtendimento& d = loteSADT(*FMensagemTISS).dadosAtendimento;
    xmlAbre(5, QStringLiteral("dadosAtendimento"));
    xmlElemento(6, QStringLiteral("tipoAtendimento"), d.tipoAtendimento.trimmed());
    xmlElemento(6, QStringLiteral("indicacaoAcidente"), d.indicacaoAcidente.trimmed());
    xmlElementoOpcional(6, QStringLiteral("tipoConsulta"), d.tipoConsulta.trimmed());
    xmlElementoOpcional(6, QStringLiteral("motivoEncerramento"), d.motivoEncerramento.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Opened once per guide around the whole list. Inside it, abreProcedimentoExecutadoSADT,
// geraProcedimentoSADT, the team members and fechaProcedimentoExecutadoSADT repeat for each
// procedure.
void ZAruvEDE::abreProcedimentosExecutadosSADT()
{
    xmlAbre(5, QStringLiteral("procedimentosExecutados"));
    xmlDescarrega();
}

void ZAruvEDE::abreProcedimentoExecutadoSADT()
{
    xmlAbre(6, QStringLiteral("procedimentoExecutado"));
    xmlDescarrega();
}

void ZAruvEDE::geraProcedimentoSADT()
{
    // By position: the date is left out when empty, while quantity, reduction, unit amount and
    // total are always written.
    geraProcedimentoExecutado(7, loteSADT(*FMensagemTISS).procedimentosExecutados, {false, true, true, true, true});
}

// One call writes one member in an equipeSadt of its own, so a team of three takes three calls.
// They belong after geraProcedimentoSADT and before the procedure is closed.
void ZAruvEDE::geraEquipeSADT()
{
    xmlAbre(7, QStringLiteral("equipeSadt"));
    geraMembroEquipe(8, loteSADT(*FMensagemTISS).procedimentosExecutados.equipeSadt, false);
    xmlFecha();
    xmlDescarrega();
}

// The body is the same as that of fechaProcedimentosExecutadosSADT: which element closes depends
// on what is open. A missed or doubled call surfaces as wrong nesting further on, not here.
void ZAruvEDE::fechaProcedimentoExecutadoSADT()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentosExecutadosSADT()
{
    xmlFecha();
    xmlDescarrega();
}

// Groups the expenses of the guide: geraDespesaSADT is called once per item before
// fechaOutrasDespesasSADT.
void ZAruvEDE::abreOutrasDespesasSADT()
{
    xmlAbre(5, QStringLiteral("outrasDespesas"));
    xmlDescarrega();
}

void ZAruvEDE::geraDespesaSADT()
{
    // Quantities have two places and there is no link to a procedure item, unlike the
    // hospitalisation summary guide.
    geraDespesa(6, loteSADT(*FMensagemTISS).outrasDespesas, 2, false);
}

void ZAruvEDE::fechaOutrasDespesasSADT()
{
    xmlFecha();
    xmlDescarrega();
}

// geraValorTotalSADT already calls this, so calling both for the same guide writes the observation
// twice.
void ZAruvEDE::geraObservacaoSADT()
{
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(loteSADT(*FMensagemTISS).observacao));
    xmlDescarrega();
}

// The observation goes ahead of the totals in this guide, which is why this routine writes it
// first instead of leaving it to the closing one.
void ZAruvEDE::geraValorTotalSADT(bool qualquerValor)
{
    geraObservacaoSADT();
    geraValorTotal(5, loteSADT(*FMensagemTISS).valorTotal, qualquerValor);
}

void ZAruvEDE::fechaGuiaSADT()
{
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- consultation guide

namespace {
// Single record, read at the time of each call, as with the SP/SADT guide.
const TguiaConsulta& loteConsulta(TmensagemTISS& m) { return m.prestadorParaOperadora.loteGuias.guiasTISS.guiaConsulta; }
}  // namespace

void ZAruvEDE::abreGuiaConsulta()
{
    guiaDoLote(QStringLiteral("guiaConsulta"));
    xmlAbre(4, QStringLiteral("guiaConsulta"));
    xmlDescarrega();
}

// Goes on past the header element: after it is closed, the insurer's guide number and the
// validation codes follow as its siblings at level 5, not inside it.
void ZAruvEDE::geraCabecalhoGuiaConsulta()
{
    const TguiaConsulta& g = loteConsulta(*FMensagemTISS);
    xmlAbre(5, QStringLiteral("cabecalhoConsulta"));
    xmlElemento(6, QStringLiteral("registroANS"), loteANS(g.cabecalhoConsulta.registroANS));
    // Only trimmed here: the consultation keeps the accents of its number.
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), g.cabecalhoConsulta.numeroGuiaPrestador.trimmed());
    xmlFecha();
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    if (desde304()) {
        xmlElementoOpcional(5, QStringLiteral("ausenciaCodValidacao"), g.ausenciaCodValidacao.trimmed());
        xmlElementoOpcional(5, QStringLiteral("codValidacao"), g.CodValidacao.trimmed());
    }
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiarioConsulta()
{
    geraBeneficiario(5, loteConsulta(*FMensagemTISS).dadosBeneficiario, false);
}

void ZAruvEDE::geraContratadoExecutanteConsulta()
{
    const TdadosExecutante& e = loteConsulta(*FMensagemTISS).contratadoExecutante;
    xmlAbre(5, QStringLiteral("contratadoExecutante"));
    const IdentificacaoXML id = e.identificacao();
    xmlElemento(6, id.elemento, id.valor);
    xmlElemento(6, QStringLiteral("nomeContratado"), formatoMaiusculo(e.nomeContratado));
    xmlElemento(6, QStringLiteral("CNES"), e.CNES.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// indicacaoAcidente is written here after the professional's element has been closed, because it
// comes next at the level of the guide. Calling this routine out of turn moves that element too.
void ZAruvEDE::geraProfissionalExecutanteConsulta()
{
    const TguiaConsulta& g = loteConsulta(*FMensagemTISS);
    xmlAbre(5, QStringLiteral("profissionalExecutante"));
    geraProfissional(6, g.profissionalExecutante);
    xmlFecha();
    xmlElemento(5, QStringLiteral("indicacaoAcidente"), g.indicacaoAcidente.trimmed());
    xmlDescarrega();
}

// This guide has exactly one procedure, inside the attendance block, so there is no list to open
// and close. Its amount is written even when it is zero.
void ZAruvEDE::geraDadosAtendimentoConsulta()
{
    const TconsultaAtendimento& d = loteConsulta(*FMensagemTISS).dadosAtendimento;
    xmlAbre(5, QStringLiteral("dadosAtendimento"));
    xmlElemento(6, QStringLiteral("dataAtendimento"), loteData(d.dataAtendimento));
    xmlElemento(6, QStringLiteral("tipoConsulta"), d.tipoConsulta.trimmed());
    xmlAbre(6, QStringLiteral("procedimento"));
    xmlElemento(7, QStringLiteral("codigoTabela"), d.procedimento.codigoTabela.trimmed());
    xmlElemento(7, QStringLiteral("codigoProcedimento"), d.procedimento.codigoProcedimento.trimmed());
    xmlElemento(7, QStringLiteral("valorProcedimento"), decimalTISS(d.procedimento.valorProcedimento, 2));
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

// Writes the observation before closing, so it has to be called after every other section of the
// guide.
void ZAruvEDE::fechaGuiaConsulta()
{
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(loteConsulta(*FMensagemTISS).observacao));
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- hospitalisation summary guide

namespace {
const TguiaResumoInternacao& loteResumo(TmensagemTISS& m)
{
    return m.prestadorParaOperadora.loteGuias.guiasTISS.guiaResumoInternacao;
}
}  // namespace

void ZAruvEDE::abreGuiaResumoInternacao()
{
    guiaDoLote(QStringLiteral("guiaResumoInternacao"));
    xmlAbre(4, QStringLiteral("guiaResumoInternacao"));
    xmlDescarrega();
}

// The number of the hospitalisation request follows the closed header, as an element of the guide
// itself.
void ZAruvEDE::geraCabecalhoResumoInternacao()
{
    const TguiaResumoInternacao& g = loteResumo(*FMensagemTISS);
    xmlAbre(5, QStringLiteral("cabecalhoGuia"));
    xmlElemento(6, QStringLiteral("registroANS"), loteANS(g.cabecalhoGuia.registroANS));
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), g.cabecalhoGuia.numeroGuiaPrestador.trimmed());
    xmlFecha();
    xmlElemento(5, QStringLiteral("numeroGuiaSolicitacaoInternacao"), g.numeroGuiaSolicitacaoInternacao.trimmed());
    xmlDescarrega();
}

// Unlike in the SP/SADT guide the block is written even when nothing in it is filled, and the
// password's element is written without a test for content.
void ZAruvEDE::geraAutorizacaoResumoInternacao()
{
    const TdadosAutorizacaoInternacao& a = loteResumo(*FMensagemTISS).dadosAutorizacao;
    xmlAbre(5, QStringLiteral("dadosAutorizacao"));
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), a.numeroGuiaOperadora.trimmed());
    xmlElemento(6, QStringLiteral("dataAutorizacao"), loteData(a.dataAutorizacao));
    xmlElemento(6, QStringLiteral("senha"), a.senha.trimmed());
    if (loteDatado(a.dataValidadeSenha)) xmlElemento(6, QStringLiteral("dataValidadeSenha"), loteData(a.dataValidadeSenha));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiarioResumoInternacao()
{
    geraBeneficiario(5, loteResumo(*FMensagemTISS).dadosBeneficiario, false);
}

void ZAruvEDE::geraExecutanteResumoInternacao()
{
    const TdadosExecutante& e = loteResumo(*FMensagemTISS).dadosExecutante;
    xmlAbre(5, QStringLiteral("dadosExecutante"));
    xmlAbre(6, QStringLiteral("contratadoExecutante"));
    const IdentificacaoXML id = e.identificacao();
    xmlElemento(7, id.elemento, id.valor);
    xmlElemento(7, QStringLiteral("nomeContratado"), formatoMaiusculo(e.nomeContratado));
    xmlFecha();
    xmlElemento(6, QStringLiteral("CNES"), e.CNES.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Stays open for geraDadosComplementaresInternacao and the declarations, until
// fechaDadosInternacao.
void ZAruvEDE::abreDadosInternacao()
{
    xmlAbre(5, QStringLiteral("dadosInternacao"));
    xmlDescarrega();
}

// Start and end are held as separate date and time fields, four in all. An empty one still gets
// its element, without content.
void ZAruvEDE::geraDadosComplementaresInternacao()
{
    const TdadosInternacao& d = loteResumo(*FMensagemTISS).dadosInternacao;
    xmlElemento(6, QStringLiteral("caraterAtendimento"), d.caraterAtendimento.trimmed());
    xmlElemento(6, QStringLiteral("tipoFaturamento"), d.tipoFaturamento.trimmed());
    xmlElemento(6, QStringLiteral("dataInicioFaturamento"), loteData(d.dataInicioFaturamento));
    xmlElemento(6, QStringLiteral("horaInicioFaturamento"), loteHora(d.horaInicioFaturamento));
    xmlElemento(6, QStringLiteral("dataFinalFaturamento"), loteData(d.dataFinalFaturamento));
    xmlElemento(6, QStringLiteral("horaFinalFaturamento"), loteHora(d.horaFinalFaturamento));
    xmlElemento(6, QStringLiteral("tipoInternacao"), d.tipoInternacao.trimmed());
    xmlElemento(6, QStringLiteral("regimeInternacao"), d.regimeInternacao.trimmed());
    xmlDescarrega();
}

// Each call makes a complete declaracoes block, so one call serves one birth or death. It must
// fall before fechaDadosInternacao, as it is written one level inside that element.
void ZAruvEDE::geraDeclaracoesResumoInternacao()
{
    const Tdeclaracoes& d = loteResumo(*FMensagemTISS).dadosInternacao.declaracoes;
    xmlAbre(6, QStringLiteral("declaracoes"));
    xmlElementoOpcional(7, QStringLiteral("declaracaoNascido"), formatoMaiusculo(d.declaracaoNascido));
    xmlElementoOpcional(7, QStringLiteral("diagnosticoObito"), formatoMaiusculo(d.diagnosticoObito));
    xmlElementoOpcional(7, QStringLiteral("declaracaoObito"), formatoMaiusculo(d.declaracaoObito));
    xmlElementoOpcional(7, QStringLiteral("indicadorDORN"), formatoMaiusculo(d.indicadorDORN));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaDadosInternacao()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::abreDadosSaidaInternacao()
{
    xmlAbre(5, QStringLiteral("dadosSaidaInternacao"));
    xmlDescarrega();
}

// Writes one diagnosis from the current record; for several, the caller changes the record and
// calls again, before geraDadosComplementaresSaidaInternacao if the diagnoses are to come first.
void ZAruvEDE::geraDiagnosticoInternacao()
{
    xmlElementoOpcional(6, QStringLiteral("diagnostico"), loteResumo(*FMensagemTISS).dadosSaidaInternacao.diagnostico.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::geraDadosComplementaresSaidaInternacao()
{
    const TinternacaoDadosSaida& d = loteResumo(*FMensagemTISS).dadosSaidaInternacao;
    xmlElemento(6, QStringLiteral("indicadorAcidente"), d.indicadorAcidente.trimmed());
    xmlElemento(6, QStringLiteral("motivoEncerramento"), d.motivoEncerramento.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::fechaDadosSaidaInternacao()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::abreProcedimentosExecutadosResumoInternacao()
{
    xmlAbre(5, QStringLiteral("procedimentosExecutados"));
    xmlDescarrega();
}

void ZAruvEDE::abreProcedimentoExecutadoResumoInternacao()
{
    xmlAbre(6, QStringLiteral("procedimentoExecutado"));
    xmlDescarrega();
}

void ZAruvEDE::geraProcedimentoResumoInternacao()
{
    // By position: the date is always written, even empty, and the quantity and the three amounts
    // just when positive. That is the reverse of the SP/SADT rule in each field.
    geraProcedimentoExecutado(7, loteResumo(*FMensagemTISS).procedimentosExecutados, {true, false, false, false, false});
}

// Two wrappers surround the member here, so its fields start at level 9, and the degree of
// participation is written even when empty.
void ZAruvEDE::geraEquipeResumoInternacao()
{
    xmlAbre(7, QStringLiteral("identEquipe"));
    xmlAbre(8, QStringLiteral("identificacaoEquipe"));
    geraMembroEquipe(9, loteResumo(*FMensagemTISS).procedimentosExecutados.identEquipe, true);
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentoExecutadoResumoInternacao()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentosExecutadosResumoInternacao()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraValorTotalResumoInternacao(bool qualquerValor)
{
    geraValorTotal(5, loteResumo(*FMensagemTISS).valorTotal, qualquerValor);
}

void ZAruvEDE::abreOutrasDespesasResumoInternacao()
{
    xmlAbre(5, QStringLiteral("outrasDespesas"));
    xmlDescarrega();
}

void ZAruvEDE::geraOutrasDespesasResumoInternacao()
{
    // Four places for the quantity, and the link to a procedure item is allowed when the version
    // and the number permit it.
    geraDespesa(6, loteResumo(*FMensagemTISS).outrasDespesas, 4, true);
}

void ZAruvEDE::fechaOutrasDespesasResumoInternacao()
{
    xmlFecha();
    xmlDescarrega();
}

// In this guide the observation comes at the very end, after the totals and the expenses, so it is
// left to the closing routine.
void ZAruvEDE::fechaGuiaResumoInternacao()
{
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(loteResumo(*FMensagemTISS).observacao));
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- fees guide

namespace {
const TguiaHonorarios& loteHonorarios(TmensagemTISS& m) { return m.prestadorParaOperadora.loteGuias.guiasTISS.guiaHonorarios; }
}  // namespace

void ZAruvEDE::abreGuiaHonorarios()
{
    guiaDoLote(QStringLiteral("guiaHonorarios"));
    xmlAbre(4, QStringLiteral("guiaHonorarios"));
    xmlDescarrega();
}

void ZAruvEDE::geraCabecalhoGuiaHonorarios()
{
    const TcabecalhoGuia& c = loteHonorarios(*FMensagemTISS).cabecalhoGuia;
    xmlAbre(5, QStringLiteral("cabecalhoGuia"));
    xmlElemento(6, QStringLiteral("registroANS"), loteANS(c.registroANS));
    xmlElemento(6, QStringLiteral("numeroGuiaPrestador"), c.numeroGuiaPrestador.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// These three are direct children of the guide with no element around them; their place in the
// file comes solely from when this is called.
void ZAruvEDE::geraComplementoGuiaHonorarios()
{
    const TguiaHonorarios& g = loteHonorarios(*FMensagemTISS);
    xmlElemento(5, QStringLiteral("guiaSolicInternacao"), g.guiaSolicInternacao.trimmed());
    xmlElementoOpcional(5, QStringLiteral("senha"), g.senha.trimmed());
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiarioHonorarios()
{
    const Tbeneficiario& b = loteHonorarios(*FMensagemTISS).beneficiario;
    xmlAbre(5, QStringLiteral("beneficiario"));
    xmlElemento(6, QStringLiteral("numeroCarteira"), b.numeroCarteira.trimmed());
    xmlElemento(6, QStringLiteral("nomeBeneficiario"), formatoMaiusculo(b.nomeBeneficiario));
    // The one element in this file written with a blank inside its tags. The blank is markup, so
    // it does not change the text that the hash covers.
    xmlElementoEspacado(6, QStringLiteral("atendimentoRN"), formatoMaiusculo(b.atendimentoRN));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraLocalContratadoHonorarios()
{
    const TlocalContratado& l = loteHonorarios(*FMensagemTISS).localContratado;
    xmlAbre(5, QStringLiteral("localContratado"));
    xmlAbre(6, QStringLiteral("codigoContratado"));
    const IdentificacaoXML id = l.identificacao();
    xmlElemento(7, id.elemento, id.valor);
    xmlFecha();
    xmlElemento(6, QStringLiteral("nomeContratado"), formatoMaiusculo(l.nomeContratado));
    // The tag is in lower case here, unlike the CNES of the other guides; XML tells the two apart.
    xmlElemento(6, QStringLiteral("cnes"), l.cnes.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraContratadoExecutanteContratadoHonorarios()
{
    const TdadosContratadoExecutante& d = loteHonorarios(*FMensagemTISS).dadosContratadoExecutante;
    xmlAbre(5, QStringLiteral("dadosContratadoExecutante"));
    xmlElemento(6, QStringLiteral("codigonaOperadora"), d.codigonaOperadora.trimmed());
    xmlElemento(6, QStringLiteral("nomeContratadoExecutante"), formatoMaiusculo(d.nomeContratadoExecutante));
    xmlElemento(6, QStringLiteral("cnesContratadoExecutante"), d.cnesContratadoExecutante.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraInternacaoHonorarios()
{
    const TdadosInternacaoHonorarios& d = loteHonorarios(*FMensagemTISS).dadosInternacao;
    xmlAbre(5, QStringLiteral("dadosInternacao"));
    xmlElemento(6, QStringLiteral("dataInicioFaturamento"), loteData(d.dataInicioFaturamento));
    xmlElemento(6, QStringLiteral("dataFimFaturamento"), loteData(d.dataFimFaturamento));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::abreProcedimentosRealizadosHonorarios()
{
    xmlAbre(5, QStringLiteral("procedimentosRealizados"));
    xmlDescarrega();
}

void ZAruvEDE::abreProcedimentoRealizadoHonorarios()
{
    xmlAbre(6, QStringLiteral("procedimentoRealizado"));
    xmlDescarrega();
}

// By position: date, reduction and unit amount are always written, quantity and total just when
// positive. The procedure stays open so that geraProfissionaisHonorarios can follow.
void ZAruvEDE::geraProcedimentoHonorarios()
{
    geraProcedimentoExecutado(7, loteHonorarios(*FMensagemTISS).procedimentoExecutadoHonorIndiv, {true, false, true, true, false});
}

// One call writes one professional of the current procedure. The tag names differ from those of
// geraMembroEquipe, such as grauParticipacao and CBO instead of grauPart and CBOS, so that routine
// cannot stand in for this one.
void ZAruvEDE::geraProfissionaisHonorarios()
{
    const Tprofissionais& p = loteHonorarios(*FMensagemTISS).procedimentoExecutadoHonorIndiv.profissionais;
    xmlAbre(7, QStringLiteral("profissionais"));
    xmlElemento(8, QStringLiteral("grauParticipacao"), p.grauParticipacao.trimmed());
    xmlAbre(8, QStringLiteral("codProfissional"));
    // The code is tested and written exactly as held. A CPF typed with dots and a dash fails the
    // test, so it goes out as the provider's code at the insurer, punctuation included.
    xmlElemento(9, validaCPF(p.codProfissional) ? QStringLiteral("cpfContratado") : QStringLiteral("codigoPrestadorNaOperadora"),
                p.codProfissional);
    xmlFecha();
    xmlElemento(8, QStringLiteral("nomeProfissional"), formatoMaiusculo(p.nomeProfissional));
    xmlElemento(8, QStringLiteral("conselhoProfissional"), p.conselhoProfissional.trimmed());
    xmlElemento(8, QStringLiteral("numeroConselhoProfissional"), p.numeroConselhoProfissional.trimmed());
    xmlElemento(8, QStringLiteral("UF"), codigoUFIBGE(p.UF).toUpper());
    xmlElemento(8, QStringLiteral("CBO"), p.CBO.trimmed());
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentoRealizadoHonorarios()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaProcedimentosRealizadosHonorarios()
{
    xmlFecha();
    xmlDescarrega();
}

// The guide ends with the observation, the total and the issue date, in that order. Total and date
// are written even when zero or empty, and the total is taken from the record, not summed from the
// procedures.
void ZAruvEDE::fechaGuiaHonorarios()
{
    const TguiaHonorarios& g = loteHonorarios(*FMensagemTISS);
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(g.observacao));
    xmlElemento(5, QStringLiteral("valorTotalHonorarios"), decimalTISS(g.valorTotalHonorarios, 2));
    xmlElemento(5, QStringLiteral("dataEmissaoGuia"), loteData(g.dataEmissaoGuia));
    xmlFecha();
    xmlDescarrega();
}

}  // namespace tiss
