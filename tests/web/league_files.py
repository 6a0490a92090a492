"""League files for the page's tests and its benchmark, written beside the
save states quillorn-gen makes (its "league" and "weeks" seasons)."""
from pathlib import Path


def small_league(folder):
    """A league file for quillorn-gen league's six teams (games 1 to 30): two
    divisions, two seeds, a roster name, and a schedule whose week 31 is
    still to play. Its path."""
    path = Path(folder) / "league.toml"
    path.write_text('name = "Gen League"\n'
                    'season = "2026"\n'
                    'playoff_teams = 2\n\n'
                    '[teams.NYG]\n'
                    'name = "New York"\n'
                    'players = { QB1 = "J. Smith" }\n\n'
                    '[[division]]\nname = "East"\nteams = ["NYG", "DAL", "PHI"]\n\n'
                    '[[division]]\nname = "West"\nteams = ["WAS", "CHI", "DET"]\n\n'
                    '[[week]]\nnumber = 31\ngames = [["NYG", "WAS"], ["DAL", "CHI"], ["PHI", "DET"]]\n')
    return path


# quillorn-gen weeks's twelve teams, as four divisions of two conferences.
WEEKS_CONFERENCES = [("East", [("North", ["NYG", "DAL", "PHI"]), ("South", ["WAS", "ATL", "NO"])]),
                     ("West", [("Central", ["CHI", "DET", "MIN"]), ("Coast", ["GB", "SF", "LA"])])]


def weeks_league(folder, unplayed_week=14, unplayed=4):
    """A league file for quillorn-gen weeks's season in folder: its 16 weeks'
    schedule (schedule.txt: the last two weeks, 12 games, still to play),
    three seeds a conference. The save states of the first unplayed games of
    unplayed_week are to be left out, which makes 12 + unplayed games to play.
    The league file's path and the save states to give."""
    folder = Path(folder)
    weeks = {}
    for line in (folder / "schedule.txt").read_text().splitlines():
        week, first, second = line.split()
        weeks.setdefault(int(week), []).append((first, second))
    left_out = {f"{a}-{b}_wk{unplayed_week:02d}.st0" for a, b in weeks[unplayed_week][:unplayed]}
    text = 'name = "Weeks League"\nplayoff_teams = 3\n'
    for conference, divisions in WEEKS_CONFERENCES:
        text += f'\n[[conference]]\nname = "{conference}"\n'
        for division, teams in divisions:
            text += f'  [[conference.division]]\n  name = "{division}"\n  teams = {teams!r}\n'.replace("'", '"')
    for week in sorted(weeks):
        games = ", ".join(f'["{a}", "{b}"]' for a, b in weeks[week])
        text += f"\n[[week]]\nnumber = {week}\ngames = [{games}]\n"
    path = folder / "league.toml"
    path.write_text(text)
    states = sorted(p for p in folder.glob("*.st0") if p.name not in left_out)
    return path, states
