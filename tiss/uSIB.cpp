// The SIB file: the beneficiary movements an insurer reports to the
// regulator (inclusions, rectifications, reactivations, contract changes,
// cancellations) or the statement that it sends none.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <stdexcept>
#include <utility>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// The second trim removes any blanks that the folding itself leaves at the ends.
QString sibDobrado(const QString& v) { return tiraAcentos(v.trimmed()).trimmed(); }
QString sibData(const QDateTime& d) { return formataData(d).trimmed(); }

}  // namespace

void ZAruvEDE::abreCabecalhoSIB()
{
    try {
        // An aborted opening leaves here as a std::runtime_error with the same message, so callers
        // need not know AbortGravacao. Nothing after the try block runs in that case, and the
        // regional settings are not applied.
        abreArquivoSIB();
    } catch (const AbortGravacao& e) {
        throw std::runtime_error(e.mensagem().toStdString());
    }
    // These settings stay in force while the file is being written; geraRodapeSIB puts the old
    // ones back.
    aplicaCFGRegional();
    // The header stays open for the transaction data and any business failure, and
    // fechaCabecalhoSIB ends it.
    xmlAbre(1, QStringLiteral("cabecalho"));
    xmlDescarrega();
}

void ZAruvEDE::geraIdentificacaoTransacaoSIB()
{
    const TidentificacaoTransacaoSIB& t = FMensagemSIB->cabecalho.identificacaoTransacao;
    QString d = formataDataHora(t.dataHoraRegistro);
    const qsizetype branco = d.indexOf(QLatin1Char(' '));
    // Only the first blank, the one between date and time, is replaced. If the formatter returns
    // "2024-03-05 14:30:00", the element holds "2024-03-05T14:30:00Z". Without a blank indexOf
    // gives -1, which must not be used as an index, hence the test.
    if (branco >= 0) d[branco] = QLatin1Char('T');
    xmlAbre(2, QStringLiteral("identificacaoTransacao"));
    xmlElemento(3, QStringLiteral("tipoTransacao"), t.getTipoTransacao());
    xmlElemento(3, QStringLiteral("sequencialTransacao"), QString::number(t.sequencialTransacao));
    xmlElemento(3, QStringLiteral("dataHoraRegistroTransacao"), d + QLatin1Char('Z'));
    xmlFecha();
    xmlDescarrega();
}

// Opens the list of failures inside the header. Call geraFalhaNegocioSIB once for each failure and
// then fechaFalhaNegocioSIB.
void ZAruvEDE::abreFalhaNegocioSIB()
{
    xmlAbre(2, QStringLiteral("falhaNegocio"));
    xmlDescarrega();
}

void ZAruvEDE::geraFalhaNegocioSIB()
{
    const TfalhaNegocioSIB& f = FMensagemSIB->cabecalho.falhaNegocio;
    // The description and the failure's closing tag share one line.
    xmlDescarrega();
    // This text bypasses xmlElemento, so the escaping, the indentation and the line ends are all
    // done by hand. The pending XML is flushed just before, otherwise the failure could land ahead
    // of the falhaNegocio tag that contains it.
    const QString linhas = QStringLiteral("      <falha>\r\n        <codigoFalha>") + f.codigoFalha.trimmed().toHtmlEscaped()
                           + QStringLiteral("</codigoFalha>\r\n        <descricaoFalha>") + sibDobrado(f.descricaoFalha).toHtmlEscaped()
                           + QStringLiteral("</descricaoFalha></falha>\r\n");
    // Appends to the text already in the file. The falha element is complete in itself, so it adds
    // nothing for fechaFalhaNegocioSIB to close.
    gravaXML(linhas, ModoGravacao::Acrescenta, false);
}

void ZAruvEDE::fechaFalhaNegocioSIB()
{
    xmlFecha();
    xmlDescarrega();
}

// Does more than close: origin, destination, standard version and generating software are all
// written here, after the transaction data, and only then does the header end.
void ZAruvEDE::fechaCabecalhoSIB()
{
    const TcabecalhoTransacaoSIB& c = FMensagemSIB->cabecalho;
    // The pairs hold pointers, so neither party is copied. Both must be of the same type for the
    // list to compile.
    for (const auto& [nome, parte] : {std::pair{QStringLiteral("origem"), &c.origem}, std::pair{QStringLiteral("destino"), &c.destino}}) {
        xmlAbre(2, nome);
        // The identifier itself selects the tag: one that passes validaCNPJ goes out as cnpj, and
        // whatever does not, a blank included, goes out as registroANS.
        xmlElemento(3, validaCNPJ(parte->identificacaoPrestador) ? QStringLiteral("cnpj") : QStringLiteral("registroANS"),
                    sibDobrado(parte->identificacaoPrestador));
        xmlFecha();
    }
    xmlElemento(2, QStringLiteral("versaoPadrao"), TXMLConfig::getVersaoXSDSIB(TXMLConfig::getVersaoXSDSIB(FXMLConfig->versionXSDSIB())));
    xmlAbre(2, QStringLiteral("identificacaoSoftwareGerador"));
    xmlElemento(3, QStringLiteral("nomeAplicativo"), sibDobrado(c.identificacaoSoftwareGerador.nomeAplicativo));
    xmlElemento(3, QStringLiteral("versaoAplicativo"), sibDobrado(c.identificacaoSoftwareGerador.versaoAplicativo));
    xmlElemento(3, QStringLiteral("fabricanteAplicativo"), sibDobrado(c.identificacaoSoftwareGerador.fabricanteAplicativo));
    xmlFecha();
    // The previous call ended identificacaoSoftwareGerador; this one ends the cabecalho opened by
    // abreCabecalhoSIB.
    xmlFecha();
    xmlDescarrega();
}

// Leaves two elements open, mensagem and operadoraParaANS. Inside goes either the beneficiarios
// block or geraNaoEnvioBeneficiariosSIB, and fechaOperadoraParaANSSIB closes both levels.
void ZAruvEDE::abreOperadoraParaANSSIB()
{
    xmlAbre(1, QStringLiteral("mensagem"));
    xmlAbre(2, QStringLiteral("operadoraParaANS"));
    xmlDescarrega();
}

// Opens the container for the movements, which are written at level 4. It must be closed before
// fechaOperadoraParaANSSIB runs.
void ZAruvEDE::abreBeneficiariosSIB()
{
    xmlAbre(3, QStringLiteral("beneficiarios"));
    xmlDescarrega();
}

void ZAruvEDE::fechaBeneficiariosSIB()
{
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaOperadoraParaANSSIB()
{
    // The first closing ends operadoraParaANS and the second ends mensagem.
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- movements

void ZAruvEDE::geraIdentificacaoSIB(const TidentificacaoBeneficiario& i)
{
    // Shared by inclusion and rectification, so a change here affects both. The document numbers
    // and the mother's name are left out when blank, while name, sex and birth date are written
    // regardless.
    xmlAbre(5, QStringLiteral("identificacao"));
    xmlElementoOpcional(6, QStringLiteral("cpf"), i.cpf.trimmed());
    xmlElementoOpcional(6, QStringLiteral("dn"), i.dn.trimmed());
    xmlElementoOpcional(6, QStringLiteral("pisPasep"), i.pisPasep.trimmed());
    xmlElementoOpcional(6, QStringLiteral("cns"), i.cns.trimmed());
    xmlElemento(6, QStringLiteral("nome"), sibDobrado(i.nome));
    xmlElemento(6, QStringLiteral("sexo"), i.sexo.trimmed());
    xmlElemento(6, QStringLiteral("dataNascimento"), sibData(i.dataNascimento));
    xmlElementoOpcional(6, QStringLiteral("nomeMae"), sibDobrado(i.nomeMae));
    xmlFecha();
    xmlDescarrega();
}

// Leaves inclusao open. The movement continues with geraInclusaoEnderecoSIB and must end with
// geraInclusaoVinculoSIB, which closes it.
void ZAruvEDE::geraInclusaoIdentificacaoSIB()
{
    xmlAbre(4, QStringLiteral("inclusao"));
    geraIdentificacaoSIB(FMensagemSIB->operadoraParaANS.beneficiarios.inclusao.identificacao);
}

// Same three-step order as the inclusion, with the beneficiary's cco placed first to say which
// record is being corrected. The retificacao element stays open until geraRetificacaoVinculoSIB.
void ZAruvEDE::geraRetificacaoIdentificacaoSIB()
{
    const TretificacaoBeneficiario& r = FMensagemSIB->operadoraParaANS.beneficiarios.retificacao;
    xmlAbre(4, QStringLiteral("retificacao"));
    xmlElemento(5, QStringLiteral("cco"), r.cco.trimmed());
    xmlDescarrega();
    geraIdentificacaoSIB(r.identificacao);
}

// One writer for both movements. With a blank cep, for example, a rectification writes an empty
// cep element and an inclusion writes none. The lines passing false are left out when blank in
// both cases, and codigoMunicipio is written in both.
void ZAruvEDE::geraEnderecoSIB(const TenderecoBeneficiario& e, bool retificacao)
{
    // The rectification always writes what the inclusion writes only when
    // given: street, number, postal code, address kind and abroad flag.
    auto linha = [&](const QString& nome, const QString& valor, bool sempreNaRetificacao) {
        // Both conditions are needed: an inclusion passes through the optional branch for every
        // field, whatever the third argument says.
        if (retificacao && sempreNaRetificacao) xmlElemento(6, nome, valor);
        else xmlElementoOpcional(6, nome, valor);
    };
    xmlAbre(5, QStringLiteral("endereco"));
    linha(QStringLiteral("logradouro"), sibDobrado(e.logradouro), true);
    linha(QStringLiteral("numero"), sibDobrado(e.numero), true);
    linha(QStringLiteral("complemento"), sibDobrado(e.complemento), false);
    linha(QStringLiteral("bairro"), sibDobrado(e.bairro), false);
    xmlElemento(6, QStringLiteral("codigoMunicipio"), e.codigoMunicipio.trimmed());
    linha(QStringLiteral("codigoMunicipioResidencia"), e.codigoMunicipioResidencia.trimmed(), false);
    linha(QStringLiteral("cep"), e.cep.trimmed(), true);
    linha(QStringLiteral("tipoEndereco"), e.tipoEndereco.trimmed(), true);
    linha(QStringLiteral("resideExterior"), e.resideExterior.trimmed(), true);
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraInclusaoEnderecoSIB() { geraEnderecoSIB(FMensagemSIB->operadoraParaANS.beneficiarios.inclusao.endereco, false); }
void ZAruvEDE::geraRetificacaoEnderecoSIB() { geraEnderecoSIB(FMensagemSIB->operadoraParaANS.beneficiarios.retificacao.endereco, true); }

// Writes the plan and the contracting company into an element the caller has open; nivel is 6
// inside vinculo and 5 directly under a contract change. The mudanca flag selects the stricter
// form, in which blank fields are written too.
void ZAruvEDE::geraPlanoEmpresaSIB(int nivel, const QString& planoANS, const QString& portabilidade, const QString& planoOperadora,
                                   const QString& cobertura, const QString& itens, const QString& cnpj, const QString& cei,
                                   bool mudanca)
{
    if (mudanca) {
        // In a contract change either number selects the ANS form, and then both elements are
        // written. With a blank planoANS and portabilidade "123", the first comes out empty and
        // the second holds 123.
        if (!planoANS.trimmed().isEmpty() || !portabilidade.trimmed().isEmpty()) {
            xmlElemento(nivel, QStringLiteral("numeroPlanoANS"), planoANS.trimmed());
            xmlElemento(nivel, QStringLiteral("numeroPlanoPortabilidade"), portabilidade.trimmed());
        } else {
            xmlElemento(nivel, QStringLiteral("numeroPlanoOperadora"), planoOperadora.trimmed());
        }
        xmlElemento(nivel, QStringLiteral("coberturaParcialTemporaria"), cobertura.trimmed());
        xmlElemento(nivel, QStringLiteral("itensExcluidosCobertura"), itens.trimmed());
    } else {
        // Outside a contract change only the ANS number decides. With planoANS blank,
        // portabilidade "123" and planoOperadora "P1", just numeroPlanoOperadora is written, and
        // the portability number does not appear.
        if (!planoANS.trimmed().isEmpty()) {
            xmlElemento(nivel, QStringLiteral("numeroPlanoANS"), planoANS.trimmed());
            xmlElementoOpcional(nivel, QStringLiteral("numeroPlanoPortabilidade"), portabilidade.trimmed());
        } else {
            xmlElemento(nivel, QStringLiteral("numeroPlanoOperadora"), planoOperadora.trimmed());
        }
        xmlElementoOpcional(nivel, QStringLiteral("coberturaParcialTemporaria"), cobertura.trimmed());
        xmlElementoOpcional(nivel, QStringLiteral("itensExcluidosCobertura"), itens.trimmed());
    }
    // At most one company identifier is written and the CNPJ takes precedence. When both are
    // blank, neither element appears.
    if (!cnpj.trimmed().isEmpty()) xmlElemento(nivel, QStringLiteral("cnpjEmpresaContratante"), cnpj.trimmed());
    else if (!cei.trimmed().isEmpty()) xmlElemento(nivel, QStringLiteral("ceiempresacontratante"), cei.trimmed());
}

// The last step of an inclusion: besides its own vinculo element it closes the inclusao opened by
// geraInclusaoIdentificacaoSIB, so the address must already have been written.
void ZAruvEDE::geraInclusaoVinculoSIB()
{
    const TvinculoInclusao& v = FMensagemSIB->operadoraParaANS.beneficiarios.inclusao.vinculo;
    xmlAbre(5, QStringLiteral("vinculo"));
    xmlElemento(6, QStringLiteral("codigoBeneficiario"), v.codigoBeneficiario.trimmed());
    xmlElemento(6, QStringLiteral("relacaoDependencia"), v.relacaoDependencia.trimmed());
    xmlElementoOpcional(6, QStringLiteral("codigoBeneficiarioTitular"), sibDobrado(v.codigoBeneficiarioTitular));
    xmlElemento(6, QStringLiteral("dataContratacao"), sibData(v.dataContratacao));
    geraPlanoEmpresaSIB(6, v.numeroPlanoANS, v.numeroPlanoPortabilidade, v.numeroPlanoOperadora, v.coberturaParcialTemporaria,
                        v.itensExcluidosCobertura, v.cnpjEmpresaContratante, v.ceiEmpresaContratante, false);
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

// Ends the rectification just as its counterpart ends the inclusion, closing vinculo and then
// retificacao.
void ZAruvEDE::geraRetificacaoVinculoSIB()
{
    const TvinculoAlteracao& v = FMensagemSIB->operadoraParaANS.beneficiarios.retificacao.vinculo;
    xmlAbre(5, QStringLiteral("vinculo"));
    xmlElemento(6, QStringLiteral("codigoBeneficiario"), v.codigoBeneficiario.trimmed());
    xmlElemento(6, QStringLiteral("relacaoDependencia"), v.relacaoDependencia.trimmed());
    xmlElementoOpcional(6, QStringLiteral("codigoBeneficiarioTitular"), sibDobrado(v.codigoBeneficiarioTitular));
    xmlElemento(6, QStringLiteral("dataContratacao"), sibData(v.dataContratacao));
    if (!dataVazia(v.dataReativacao)) xmlElemento(6, QStringLiteral("dataReativacao"), sibData(v.dataReativacao));
    // Cancellation date and reason travel as a pair: if either one is given, both elements are
    // written. A reason without a date therefore still produces a dataCancelamento element.
    if (!dataVazia(v.dataCancelamento) || !v.motivoCancelamento.trimmed().isEmpty()) {
        xmlElemento(6, QStringLiteral("dataCancelamento"), sibData(v.dataCancelamento));
        xmlElemento(6, QStringLiteral("motivoCancelamento"), sibDobrado(v.motivoCancelamento));
    }
    // The last argument is false here as well, so plan data in a rectification follows the
    // inclusion's rules and blank optional fields are dropped, unlike in the address.
    geraPlanoEmpresaSIB(6, v.numeroPlanoANS, v.numeroPlanoPortabilidade, v.numeroPlanoOperadora, v.coberturaParcialTemporaria,
                        v.itensExcluidosCobertura, v.cnpjEmpresaContratante, v.ceiEmpresaContratante, false);
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

// A complete movement in one call, needing only an open beneficiarios block around it.
void ZAruvEDE::geraReativacaoSIB()
{
    const Treativacao& r = FMensagemSIB->operadoraParaANS.beneficiarios.reativacao;
    xmlAbre(4, QStringLiteral("reativacao"));
    xmlElemento(5, QStringLiteral("cco"), r.cco.trimmed());
    xmlElemento(5, QStringLiteral("dataReativacao"), sibData(r.dataReativacao));
    xmlFecha();
    xmlDescarrega();
}

// Also complete in one call. The fields sit directly under the movement, without a vinculo
// element, which is why the plan writer receives level 5.
void ZAruvEDE::geraMudancaContratualSIB()
{
    const TmudancaContratutal& m = FMensagemSIB->operadoraParaANS.beneficiarios.mudancaContratutal;
    xmlAbre(4, QStringLiteral("mudancaContratual"));
    xmlElemento(5, QStringLiteral("cco"), m.cco.trimmed());
    xmlElemento(5, QStringLiteral("relacaoDependencia"), m.relacaoDependencia.trimmed());
    xmlElementoOpcional(5, QStringLiteral("codigoBeneficiarioTitular"), m.codigoBeneficiarioTitular.trimmed());
    xmlElemento(5, QStringLiteral("dataContratacao"), sibData(m.dataContratacao));
    geraPlanoEmpresaSIB(5, m.numeroPlanoANS, m.numeroPlanoPortabilidade, m.numeroPlanoOperadora, m.coberturaParcialTemporaria,
                        m.itensExcluidosCobertura, m.cnpjEmpresaContratante, m.ceiEmpresaContratante, true);
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::geraCancelamentoSIB()
{
    const TexclusaoBeneficiario& c = FMensagemSIB->operadoraParaANS.beneficiarios.cancelamento;
    xmlAbre(4, QStringLiteral("cancelamento"));
    xmlElemento(5, QStringLiteral("cco"), c.cco.trimmed());
    xmlElemento(5, QStringLiteral("dataCancelamento"), sibData(c.dataCancelamento));
    xmlElemento(5, QStringLiteral("motivoCancelamento"), c.motivoCancelamento.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Takes the place of the beneficiarios block at the same level, directly inside operadoraParaANS,
// and closes its own element.
void ZAruvEDE::geraNaoEnvioBeneficiariosSIB()
{
    xmlAbre(3, QStringLiteral("naoEnvioBeneficiarios"));
    xmlElemento(4, QStringLiteral("motivoNaoEnvioBeneficiarios"),
                sibDobrado(FMensagemSIB->operadoraParaANS.naoEnvioBeneficiarios.motivoNaoEnvioBeneficiarios));
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- epilogue

void ZAruvEDE::geraRodapeSIB()
{
    // Pending XML has to be written out before the hash is taken, so that the hash covers the
    // message up to this point.
    xmlDescarrega();
    // Computed before the epilogue is opened, because the hash element cannot be part of the
    // content it summarises.
    const QString hash = hashMensagem();
    xmlAbre(1, QStringLiteral("epilogo"));
    xmlElemento(2, QStringLiteral("hash"), hash);
    xmlFecha();
    fechaMensagem();
    FXMLHash = hash;
    restauraCFGRegional();

    // A made-up name's file leaves the component's private folder for the
    // output folder, under a name no file there holds.
    if (m_nomeGerado) {
        QString pasta = FXMLConfig->pastaSaida().trimmed();
        // With no output folder configured, the file goes to a TISS folder under the user's
        // documents. The folder is created if missing, parent folders included.
        if (pasta.isEmpty())
            pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("TISS"));
        QDir().mkpath(pasta);
        const QString destino = QDir(pasta).filePath(nomeArquivoTemporario(QStringLiteral(".xml"), pasta));
        // Copying is the fallback when renaming fails, and it leaves the source file in place. If
        // both fail, the configured name is unchanged and the steps below go on with the file
        // where it was written.
        if (QFile::rename(FXMLConfig->fileName(), destino) || QFile::copy(FXMLConfig->fileName(), destino))
            FXMLConfig->setFileName(destino);
        m_nomeFinalAnterior = FXMLConfig->fileName();
    }

    // Runs after the move, on the path the file finally has, and after the message is closed,
    // since an unfinished document could not match the schema.
    const QString resultado = validaXMLSchema(FXMLConfig->fileName(), FXMLConfig->xsdLocation().trimmed());
    // Only the word ok, in either case and with blanks around it ignored, counts as valid. Any
    // other text is treated as a list of errors.
    const bool valido = resultado.trimmed().toLower() == QLatin1String("ok");
    // Success empties the error list, while a failure adds one entry per line to whatever it
    // already holds. In the pattern the two-character line end comes first, so "a", CR, LF, "b"
    // splits into two entries without an empty one between them.
    if (valido) FMensagemErro.clear();
    else FMensagemErro.append(resultado.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    // Called for both outcomes, so a valid file is reported as well.
    mostraValidacao(QStringLiteral("SIB"), resultado);
}

}  // namespace tiss
