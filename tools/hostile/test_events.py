"""The events of the trays' channel against a local user: a listing shows no other user's
answer, and an answer in another user's name can't be slipped past the plugin's check to the
agent in a form that another reader would read differently.
"""

import json

from conftest import wait_until
from plugin_session import reply_event


def test_a_listing_shows_no_answer_of_another_user(plugin_session, hostile, victim):
    plugin = plugin_session()
    assert plugin.send_message("ask-1", requires_reply=True)[0] == 200
    # A free-text answer, sent by the victim's own tray from a socket the victim owns.
    answer = "call me on 0171 5550100 after six"
    victim.poll(events=[reply_event("ask-1", answer, user=victim.name)])
    assert wait_until(lambda: plugin.reply_of("ask-1", user=victim.name) == answer, 20), \
        "the plugin did not record the victim's answer"

    for kind in ("eventList", "events"):
        listing = hostile.poll(kind=kind)
        assert listing is not None, f"the hostile user's own /{kind} got no answer"
        text = json.dumps(listing, ensure_ascii=False)
        assert victim.name not in text, f"/{kind} names the victim: {text}"
        assert answer not in text, f"/{kind} holds the victim's answer: {text}"

    # The victim still sees their own answer.
    own = victim.poll()
    assert own is not None, "the victim's own poll got no answer"
    asked = [e for e in own.get("Events") or [] if (e.get("Parameters") or {}).get("id") == "ask-1"]
    assert [e.get("Replies") for e in asked] == [{victim.name: answer}]


def test_an_answer_with_keys_that_differ_in_case_does_not_reach_the_agent(
        plugin_session, hostile, victim):
    plugin = plugin_session()
    assert plugin.send_message("ask-2", requires_reply=True, options=["Yes", "No"])[0] == 200
    forged_parameters = json.dumps({"MessageId": "ask-2", "RC": "Yes", "UserName": victim.name})
    own_parameters = json.dumps({"MessageId": "ask-2", "RC": "No", "UserName": hostile.name})
    forms = [
        # Read here as a "Ticket"; a reader keeping the last matching key reads "MessageRC".
        '[{"NAME":"Ticket","name":"MessageRC","Parameters":%s}]' % forged_parameters,
        # Read here with the hostile user's name; a reader merging both reads the victim's.
        '[{"Name":"MessageRC","Parameters":%s,"parameters":%s}]'
        % (own_parameters, forged_parameters),
    ]
    for form in forms:
        hostile.poll(raw_events=form)

    # The agent-bound batches go out in order: once a later one has arrived, the forged ones
    # would have arrived before it.
    hostile.poll(events=[{"Name": "Ticket", "Date": 0, "IsNew": False, "Replies": None,
                          "Parameters": {"Title": "probe-after-the-forged-answers"}}])
    assert wait_until(lambda: "probe-after-the-forged-answers" in "".join(plugin.output), 20), \
        "the probe did not reach the agent"
    received = "".join(plugin.output)
    assert victim.name not in received, f"the agent received the victim's name:\n{received}"
    assert plugin.reply_of("ask-2", user=victim.name) is None
