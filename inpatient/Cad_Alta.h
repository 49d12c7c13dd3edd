#pragma once
// "Relatório de Alta": the physician's clinical summary at the end of an
// admission (ALTA), one shown at a time. Saving it never touches the beds,
// the bed periods or the exit of the attendance; beside the report it may
// stamp the physician's discharge on the account parts, copy the reasons to
// the attendance and book the follow-up appointment in the responsible
// physician's agenda, all in the report's one commit.
#include <QtCore/QtGlobal>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TCad_Alta;
}
class TRelAlta;

class TCad_Alta : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_Alta(QWidget* parent = nullptr);
    ~TCad_Alta() override;

    db::Query* MotivoAltaTiss = nullptr;
    db::Query* Admissao = nullptr;

    void BuscaProntuarioClick();
    void BuscaProfissionalClick();
    void BuscaMapaClick();
    // "Busca pela CPS": every report of an attendance.
    void BuscaCPSClick();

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

    std::unique_ptr<Ui::TCad_Alta> m_ui;
    TRelAlta* m_relatorio = nullptr;
    bool m_marcou = false;
};
