#pragma once
// "Relatório de Alta": the physician's clinical summary at the end of an
// admission (ALTA), one shown at a time. Saving it never touches the beds,
// the bed periods or the exit of the attendance; beside the report it may
// stamp the physician's discharge on the account parts, copy the reasons to
// the attendance and book the follow-up appointment in the responsible
// physician's agenda, all in the report's one commit.
#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TCad_Alta;
}
class QLabel;
namespace report {
struct Document;
}
class TBancoImagens;
class TFicha_EvolucaoOutInf2;
class TRelAlta;
class TfrImpresso;

namespace relatorioalta {
// Set by the main window's start-up: the company's signing token and the
// signing service (a window of a floor above). The sender gets the request
// document and gives back the document's hash, empty when nothing was signed.
std::function<QString()>& tokenAssinatura();
std::function<QString(const QByteArray& documento, const QString& token)>& enviaAssinatura();

// The text block the professional signs: the headings and the report's texts.
QString textoAssinatura(const QStringList& textos);
// The request document: the company's and the people's numbers and, in
// "data", the Base64 of the inner document that carries the Base64 text.
struct DadosAssinatura {
    QString codigo, usuario, dataCriacao, atendimento, paciente, cnpj, cpfUsuario, cpfPaciente, texto;
};
QByteArray documentoAssinatura(const DadosAssinatura& d);
}  // namespace relatorioalta

class TCad_Alta : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_Alta(QWidget* parent = nullptr);
    ~TCad_Alta() override;

    db::Query* MotivoAltaTiss = nullptr;
    db::Query* Admissao = nullptr;
    db::Query* ListaAltas = nullptr;
    db::DataSource* xLista = nullptr;
    // The attendance's documents ("Impressos") and pictures ("Imagens").
    TfrImpresso* Impressos = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;

    void BuscaProntuarioClick();
    void BuscaProfissionalClick();
    void BuscaMapaClick();
    // "Busca pela CPS": every report of an attendance.
    void BuscaCPSClick();
    // "Assinatura Avançada": the report's texts sent to the signing service;
    // the hash it gives back marks the report signed.
    void AssinaturaAvancadaClick();
    // "Solicitar Exames": the insurer request window, when it is built in.
    void SolicitarExamesClick();
    // "UCI": the ICU discharge sheet of the attendance typed in "Atendimento".
    void UCIClick();
    // The list page: reports of the patients whose name holds the text.
    void FiltraLista(const QString& nome);
    void ListaDuploClique();
    // The report as PDF in the record folder, for the cloud signer; the
    // file's path, empty (after saying why) when none was written.
    QString ExportaPdf();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    void estadoMudou() override;

private:
    void mostraCabecalho();
    void FiltraMotivosAltaTISS();
    void historicoDoAtendimento(qint64 cps);
    void guardaAutor();
    void marcaRetorno();
    void gravaJunto();
    void abaInternaMudou(int indice);
    void CarregaFotoPaciente(QLabel* imagem);
    void AssinaturaNuvemClick();
    // The discharge report laid out, with the scanned signature when chosen.
    report::Document documentoRelatorio();

    std::unique_ptr<Ui::TCad_Alta> m_ui;
    TRelAlta* m_relatorio = nullptr;
    bool m_marcou = false;
    TFicha_EvolucaoOutInf2* m_uci = nullptr;
    QPointer<QWidget> m_solicitacao;
    QString m_pacienteFoto;
};
