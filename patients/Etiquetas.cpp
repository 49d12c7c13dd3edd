#include "patients/Etiquetas.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <exception>
#include <optional>
#include <stdexcept>

#include "data/Acessos.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "patients/Envelope.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace etiquetas {

namespace {

const QString kEtiquetasFimLinha = QStringLiteral("\r\n");

QString etiquetasCampo(const db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    return f ? f->asString() : QString();
}

QString etiquetasData(const db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    return f->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QByteArray etiquetasLinhas(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) r += os::RawPrinter::ansi(l + kEtiquetasFimLinha);
    return r;
}

QString etiquetasEndereco(const db::Query& p)
{
    return etiquetasCampo(p, "BAIRRO").trimmed() + QStringLiteral(", ") + etiquetasCampo(p, "CIDADE").trimmed() +
           QStringLiteral("/") + etiquetasCampo(p, "UF") + QStringLiteral(" CEP:") + etiquetasCampo(p, "CEP");
}

// The ports of config.ini: [portas] LPT1=/dev/usb/lp0, LPT2=fila:etiquetas.
void etiquetasEnvia(const QString& porta, const QByteArray& bytes)
{
    if (!os::RawPrinter::hasResolver())
        os::RawPrinter::setResolver([](const QString& p) {
            return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("portas"), p) : QString();
        });
    os::RawPrinter::send(porta, bytes);
}

QString etiquetasUserIni(const char* secao, const char* chave, const char* padrao)
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QString::fromLatin1(secao), QString::fromLatin1(chave),
                                                                   QString::fromLatin1(padrao))
                                : QString::fromLatin1(padrao);
}

db::Query* etiquetasPaciente()
{
    TDados* d = Dados();
    db::Query* p = d ? d->Paciente : nullptr;
    if (!p || !p->active() || p->isEmpty()) return nullptr;
    return p;
}

QString etiquetasRazaoSocial()
{
    TDados* d = Dados();
    db::Query* e = d ? d->Empresas : nullptr;
    if (!e || !e->active() || e->isEmpty()) return {};
    return etiquetasCampo(*e, "RAZAOSOCIAL");
}

}  // namespace

QByteArray textoEtiqueta2(const db::Query& p, bool simples, const QString& razaoSocial, const QDate& hoje)
{
    if (simples)
        return etiquetasLinhas({
            etiquetasCampo(p, "A_NOME") + QStringLiteral(" - ") + etiquetasCampo(p, "CODIGOPAC"),
            etiquetasCampo(p, "ENDERECO"),
            etiquetasEndereco(p),
            QStringLiteral("Nasc.:") + etiquetasData(p, "NASC") + QStringLiteral(" Doc. Id:") + etiquetasCampo(p, "IDENTIDADE"),
            QStringLiteral("Pai:") + etiquetasCampo(p, "PAI"),
            QStringLiteral("Mae:") + etiquetasCampo(p, "MAE"),
            QStringLiteral("Naturalidade:") + etiquetasCampo(p, "NATURALIDADE"),
            QString(),
            QString(),
        });
    return etiquetasLinhas({
        razaoSocial,
        QStringLiteral(" "),
        etiquetasCampo(p, "A_NOME"),
        QStringLiteral("Data:") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
    });
}

QByteArray textoEtiquetaCondensada(const db::Query& p, const QString& convenio, const QDate& hoje)
{
    const db::Field* nasc = p.findField(QStringLiteral("NASC"));
    const QDate dataNasc = nasc && !nasc->isNull() ? nasc->asDateTime().date() : QDate();
    // ESC/P: SI (15) selects condensed type, DC2 (18) ends it.
    const QStringList bloco = {
        QChar(15) + QStringLiteral("DATA:") + etiquetasData(p, "DATA1") + QChar(18) + QStringLiteral("  Cod Pac: ") +
            etiquetasCampo(p, "CODIGOPAC") + QChar(15),
        core::CompletaEspacos(etiquetasCampo(p, "A_NOME"), 50),
        QStringLiteral("ENDERECO:") + etiquetasCampo(p, "ENDERECO"),
        QStringLiteral("         ") + etiquetasEndereco(p),
        QStringLiteral("SEXO:") + etiquetasCampo(p, "SEXO") + QStringLiteral(" IDADE:") +
            QString::number(core::CalculaIdade(dataNasc, hoje)) + QStringLiteral(" anos"),
        QStringLiteral("CONVENIO:") + convenio,
        QStringLiteral("Titular:") + etiquetasCampo(p, "SEGURADO").trimmed() + QStringLiteral(" Matr.:") +
            etiquetasCampo(p, "MATRICULA").trimmed(),
        QString(),
        QString(),
    };
    return etiquetasLinhas(bloco + bloco);
}

QByteArray textoEtiquetaZPL(const db::Query& l)
{
    // ^B3: Code 39 of the patient's code, 48 dots high.
    return etiquetasLinhas({
        QStringLiteral("^XA"),
        QStringLiteral("PQ1"),
        QStringLiteral("^LH0,0"),
        QStringLiteral("^FO130,35^B3N,,48^PQ^FD") + etiquetasCampo(l, "CODIGOPAC") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,110^AD^FDNome: ") + etiquetasCampo(l, "A_NOME").left(40) + QStringLiteral("^FS"),
        QStringLiteral("^FO130,130^AD^FDCartao SUS: ") + etiquetasCampo(l, "MATRICULA") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,150^AD^FDMae:") + etiquetasCampo(l, "MAE") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,170^AD^FDNasc: ") + etiquetasData(l, "NASC") + QStringLiteral("    Sexo:") +
            etiquetasCampo(l, "SEXO") + QStringLiteral("^FS"),
        QStringLiteral("^LL250"),
        QStringLiteral("^XZ"),
    });
}

void w_EtiquetaClick()
{
    ui::runGuarded([] {
        db::Query* p = etiquetasPaciente();
        if (!p) return;
        const bool simples = etiquetasUserIni("relatorios", "tipoetiqueta", "") == QLatin1String("simples");
        etiquetasEnvia(etiquetasUserIni("impressao", "portprint", "LPT1"),
                       textoEtiqueta2(*p, simples, etiquetasRazaoSocial(), QDate::currentDate()));
    });
}

void BitBtn5Click(const QString& convenioMostrado)
{
    ui::runGuarded([&] {
        db::Query* p = etiquetasPaciente();
        if (!p) return;
        if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Buttons::YesNo) !=
            ui::Answer::Yes)
            return;
        etiquetasEnvia(etiquetasUserIni("impressao", "portprint2", "LPT2"),
                       textoEtiquetaCondensada(*p, convenioMostrado, QDate::currentDate()));
    });
}

void w_Etiqueta2Click()
{
    db::Query* p = etiquetasPaciente();
    const QString atual = p ? etiquetasCampo(*p, "CODIGOPAC") : QString();
    // Cancelling a box keeps its default.
    const QString inicio = ui::inputBox(QStringLiteral("Inicio"), QStringLiteral("Codigo:"), atual).value_or(atual);
    const QString fim = ui::inputBox(QStringLiteral("Final"), QStringLiteral("Codigo:"), atual).value_or(atual);
    ui::runGuarded([&] {
        // The codes are bound as numbers; anything else is refused here.
        bool ok1 = false, ok2 = false;
        const qint64 de = inicio.trimmed().toLongLong(&ok1);
        const qint64 ate = fim.trimmed().toLongLong(&ok2);
        if (!ok1 || !ok2) throw std::runtime_error("Código de paciente inválido.");
        TSGBD* s = SGBD();
        db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
        q.setSql(QStringLiteral("SELECT CODIGOPAC, A_NOME, MATRICULA, SEXO, MAE, NASC FROM PACIENTE "
                                "WHERE CODIGOPAC >= :INICIO AND CODIGOPAC <= :FIM ORDER BY CODIGOPAC"));
        q.setParam(QStringLiteral("INICIO"), de);
        q.setParam(QStringLiteral("FIM"), ate);
        q.open();
        QString porta = LeParametro(QStringLiteral("portaPadraoTLP2844")).trimmed();
        if (porta.isEmpty()) porta = QStringLiteral("LPT1");
        for (q.first(); !q.eof(); q.next()) etiquetasEnvia(porta, textoEtiquetaZPL(q));
    });
    ui::information(QStringLiteral("Fim de impressao de etiqueta"));
}

void preencheEnvelope(TEnvelope& env)
{
    db::Query* p = etiquetasPaciente();
    env.w_Att->text.clear();
    const bool postoSaude = LeParametro(QStringLiteral("FichaPostoSaude")) == QLatin1String("S");
    for (report::Item* i : {env.QRLabel4, env.w_nasc, env.QRLabel5, env.w_rg, env.QRLabel6, env.w_matricula})
        i->visible = postoSaude;
    env.mostraEmpresa(false);
    env.w_ImagEmail->rect.setWidth(0);
    env.w_ImagHtml->rect.setWidth(0);
    if (!p) return;
    env.w_rg->text = etiquetasCampo(*p, "IDENTIDADE");
    env.w_nasc->text = etiquetasData(*p, "NASC");
    env.w_matricula->text = etiquetasCampo(*p, "MATRICULA");
    env.w_Codigo->text = QString::number(etiquetasCampo(*p, "CODIGOPAC").toLongLong());
    env.w_Nome->text = etiquetasCampo(*p, "A_NOME");
    QString e3 = etiquetasCampo(*p, "ENDERECO") + QStringLiteral(", ") + etiquetasCampo(*p, "NUMERO");
    const QString complemento = etiquetasCampo(*p, "COMPLEMENTO").trimmed();
    if (!complemento.isEmpty()) e3 += QStringLiteral(", ") + complemento;
    e3 += QStringLiteral(", ") + etiquetasCampo(*p, "BAIRRO");
    env.w_Endereco3->text = e3;
    env.w_Endereco4->text = etiquetasCampo(*p, "CIDADE") + QStringLiteral(" / ") + etiquetasCampo(*p, "UF") +
                            QStringLiteral("   C.E.P.:") + envelopeMascara(etiquetasCampo(*p, "CEP"), QStringLiteral("99.999-999"));
}

void restauraEnvelope(TEnvelope& env)
{
    env.w_ImagEmail->rect.setWidth(5);
    env.w_ImagHtml->rect.setWidth(5);
    env.w_Codigo->text.clear();
    env.mostraEmpresa(true);
}

void w_EnvelopeClick(QWidget* parent)
{
    ui::runGuarded([&] {
        // Registers the program in the catalogue; the print does not depend on the answer.
        ChecaAcessoPrograma(QStringLiteral("Impressão de Envelope"), 3, 9, -1, QStringLiteral("T"));
        TEnvelope& env = Envelope();
        preencheEnvelope(env);
        struct Restaura {
            TEnvelope& e;
            ~Restaura() { restauraEnvelope(e); }
        } restaura{env};
        env.QuickRepBeforePrint();
        env.relatorio().preview(parent);
    });
}

}  // namespace etiquetas
