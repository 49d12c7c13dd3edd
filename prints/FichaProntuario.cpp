#include "prints/FichaProntuario.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

struct FichaPronPergunta {
    int id = 0;
    QString tipo, descricao;
};

struct FichaPronGrupo {
    QString descricao;
    std::vector<FichaPronPergunta> perguntas;
};

QVariantMap fichaPronLinha(const QString& sql, const QString& param, const QVariant& valor)
{
    QVariantMap r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(param, valor);
    q.open();
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

QStringList fichaPronOpcoes(int pergunta)
{
    QStringList r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select DISTINCT ID_PRONT_RESP, TRIM(CAST(PRONT_RESPOSTA AS VARCHAR(3000))) from PRONTUARIO_RESPOSTA "
                            "where ID_PRONT_PERG = :P"));
    q.setParam(QStringLiteral("P"), pergunta);
    q.open();
    for (; !q.eof(); q.next()) r << q.field(1)->asString();
    return r;
}

QString fichaPronM(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

}  // namespace

TFichaProntuario::TFichaProntuario(QObject* parent) : QObject(parent) {}
TFichaProntuario::~TFichaProntuario() = default;

QString TFichaProntuario::TextoResposta(const QString& tipo, const QVariant& valor, const QStringList& opcoes)
{
    if (valor.isNull()) return {};
    if (tipo == QLatin1String("R")) {
        const int k = (valor.toInt() + 1) / 2;
        return k >= 1 && k <= opcoes.size() ? opcoes.at(k - 1) : QString();
    }
    if (tipo == QLatin1String("C")) return valor.toString() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = valor.toDateTime();
        if (tipo == QLatin1String("D")) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        if (tipo == QLatin1String("H")) return dt.toString(QStringLiteral("hh:mm"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }
    if (valor.typeId() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    return valor.toString().trimmed();
}

report::Document TFichaProntuario::Prepara()
{
    using namespace report;
    const QString tabela = QStringLiteral("TAB_") + NomeTabela;
    if (!db::isIdentifier(tabela)) throw std::runtime_error("nome de tabela da ficha inválido");

    // The sheet's row, the attendance and the patient.
    const QVariantMap linha =
        fichaPronLinha(QStringLiteral("SELECT * FROM %1 WHERE INDICE = :INDICE").arg(tabela), QStringLiteral("INDICE"), iindice);
    const QVariantMap cps = fichaPronLinha(
        QStringLiteral("SELECT c.CODIGOCPS, c.CODIGOPAC, c.A_DATAFAT, v.A_NOME AS NOMECONVENIO, m.A_NOME AS NOMEMEDICO FROM CPS1 c "
                       "LEFT JOIN CONVENIO v ON (v.CONVENIO = c.CONVENIO) LEFT JOIN MEDICOS m ON (m.A_MEDICOS = c.MEDRESP) "
                       "WHERE c.CODIGOCPS = :CPS"),
        QStringLiteral("CPS"), linha.value(QStringLiteral("CODIGOCPS")));
    const QVariantMap pac =
        fichaPronLinha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :PAC"), QStringLiteral("PAC"), cps.value(QStringLiteral("CODIGOPAC")));
    const QVariantMap criador =
        fichaPronLinha(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :U"), QStringLiteral("U"), linha.value(QStringLiteral("USER1")));

    // The sub-groups and their questions, as the window lays them out.
    std::vector<FichaPronGrupo> grupos;
    {
        db::Query g(SGBD()->Fatura, SGBD()->TransFatura);
        g.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO, DESCRICAO FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO_PAI = :PAI ORDER BY ORDEM"));
        g.setParam(QStringLiteral("PAI"), GrupoPai);
        g.open();
        for (; !g.eof(); g.next()) {
            FichaPronGrupo grupo;
            grupo.descricao = g.field(1)->asString().trimmed();
            db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
            p.setSql(QStringLiteral("SELECT ID_PRONT_PERG, PRONT_PERG_TIPO, PRONT_PERG_DESCRICAO FROM PRONTUARIO_PERGUNTA "
                                    "WHERE PRONT_PERG_GRUPO = :G ORDER BY PRONT_PERG_ORDEM"));
            p.setParam(QStringLiteral("G"), g.field(0)->asInteger());
            p.open();
            for (; !p.eof(); p.next())
                grupo.perguntas.push_back({p.field(0)->asInteger(), p.field(1)->asString().trimmed(), p.field(2)->asString().trimmed()});
            grupos.push_back(std::move(grupo));
        }
    }

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 8);
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    relsql::cabecalhoEmpresa(cab, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa), QStringLiteral("E-mail..:"));
    cab.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, L, 6, w_Titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;

    Band& dados = r.addBand(BandType::Title, 18);
    dados.addLabel(0, 0, 120, 4, QStringLiteral("Paciente: ") + fichaPronM(pac, "A_NOME"), t);
    dados.addLabel(120, 0, L - 120, 4, QStringLiteral("Prontuário: ") + fichaPronM(pac, "CODIGOPAC"), f);
    const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
    dados.addLabel(0, 4, 60, 4, QStringLiteral("Nascimento: ") + (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()), f);
    dados.addLabel(60, 4, 60, 4, QStringLiteral("Atendimento: ") + fichaPronM(cps, "CODIGOCPS") + QStringLiteral(" / ") +
                                     QString::number(iindice),
                   f);
    dados.addLabel(120, 4, L - 120, 4, QStringLiteral("Convênio: ") + fichaPronM(cps, "NOMECONVENIO"), f);
    dados.addLabel(0, 8, 120, 4, QStringLiteral("Profissional: ") + fichaPronM(cps, "NOMEMEDICO"), f);
    double y = 12;
    if (w_mae) {
        dados.addLabel(0, y, 120, 4, QStringLiteral("Nome da Mãe: ") + fichaPronM(pac, "MAE"), f);
        y += 4;
    }
    if (w_social) {
        dados.addLabel(0, y, 120, 4, QStringLiteral("Nome Social: ") + fichaPronM(pac, "NOMESOCIAL"), f);
        y += 4;
    }
    // The opener's band heights (40 or 60) are screen units: a quarter in mm.
    dados.height = std::max(y + 2, alturaChildBand2 / 4.0);

    // One memo band per group: the questions with their answers.
    Band& corpo = r.addBand(BandType::Detail, 8);
    corpo.autoStretch = true;
    QStringList linhas;
    for (const FichaPronGrupo& g : grupos) {
        linhas << QString() << g.descricao.toUpper();
        for (const FichaPronPergunta& p : g.perguntas) {
            const QVariant valor = linha.value(QStringLiteral("PERG_%1").arg(p.id));
            const QString texto =
                TextoResposta(p.tipo, valor, p.tipo == QLatin1String("R") ? fichaPronOpcoes(p.id) : QStringList());
            linhas << p.descricao + QStringLiteral(": ") + texto;
        }
    }
    corpo.addMemo(0, 0, L, 8, linhas.join(QLatin1Char('\n'))).setFont(f);

    Band& rodape = r.addBand(BandType::PageFooter, 10);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 60, 4, QStringLiteral("Data: ") + wData + QStringLiteral("  Hora: ") + wHora, f);
    if (!w_data2x.isEmpty())
        rodape.addLabel(60, 1, 70, 4, QStringLiteral("Alterado em: ") + w_data2x + QStringLiteral("  ") + w_hora2x, f);
    rodape.addLabel(130, 1, L - 130, 4, QStringLiteral("Responsável: ") + fichaPronM(criador, "A_NOME"), f).align = Align::Right;
    rodape.addSystemData(0, 5, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    rodape.addLabel(L - 40, 5, 40, 4, QStringLiteral("FichaProntuario"), Font(QStringLiteral("Arial"), 6)).align = Align::Right;
    return r.layout();
}
